// The reference of the JUGEM benchmark: the steps of the JUGEM publish done with
// Playwright on Debian's Chromium (no browser download), timed from the browser's launch
// to its close. Prints the seconds on stdout.
// Usage: node jugem-playwright.mjs LOGIN_URL USER PASSWORD CATEGORY TITLE BODY
import { chromium } from 'playwright-core';

const [loginUrl, user, password, category, title, body] = process.argv.slice(2);
const started = process.hrtime.bigint();
const args = ['--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync',
  // No page may reach past loopback.
  '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: '/usr/lib/chromium/chromium', headless: true, args });
const page = await browser.newPage();
await page.goto(loginUrl);
await page.fill('form[name=login_form] [name=account_name]', user);
await page.fill('form[name=login_form] [name=password]', password);
await Promise.all([page.waitForNavigation(), page.$eval('form[name=login_form]', f => HTMLFormElement.prototype.submit.call(f))]);
const location = page.url();
await page.goto(location + '?mode=entry');
const markup = await page.$eval('body', b => b.innerHTML); // the dump the publisher reads
const value = await page.$eval('[name=category_id]', (s, c) => {
  for (const o of s.options) if (o.text === c) return o.value;
  return null;
}, category);
if (value === null || !markup.includes(category)) throw new Error('category not found');
await page.selectOption('[name=category_id]', value);
await page.fill('form[name=form1] [name=title]', title);
await page.fill('form[name=form1] [name=description]', body);
await Promise.all([page.waitForNavigation(), page.$eval('form[name=form1]', f => HTMLFormElement.prototype.submit.call(f))]);
await page.goto(location + '?mode=logout');
await browser.close();
console.log(Number(process.hrtime.bigint() - started) / 1e9);
