<?php
// Installs the test blog into the empty database that the configuration names:
// the site with pretty permalinks (so that the REST API answers under /wp-json/), an
// administrator, a subscriber, an application password for each and the test categories.
// Usage: php install.php DOCUMENT-ROOT SITE-URL ADMIN-PASSWORD SUBSCRIBER-PASSWORD APP-PASSWORD-FILE
// DOCUMENT-ROOT is the instance's folder of links with its own wp-config.php. The
// application passwords go to APP-PASSWORD-FILE, the administrator's on the first line,
// the subscriber's on the second, in the groups of four that WordPress shows.
[$self, $docRoot, $siteUrl, $adminPass, $subscriberPass, $appPasswordFile] = $argv;
define('ABSPATH', rtrim($docRoot, '/') . '/');
$_SERVER['HTTP_HOST'] = parse_url($siteUrl, PHP_URL_HOST);
$_SERVER['REQUEST_URI'] = '/';
define('WP_INSTALLING', true);

// No mail at install time.
function wp_new_blog_notification($blog_title, $blog_url, $user_id, $password) {}

require ABSPATH . 'wp-load.php';
require_once ABSPATH . 'wp-admin/includes/upgrade.php';

// A permalink structure keeps wp_install() from probing the site over HTTP.
$probeGuard = function () { return '/?p=%post_id%'; };
add_filter('pre_option_permalink_structure', $probeGuard);

$result = wp_install('Vellumar test blog', 'admin', 'admin@example.invalid', false, '', $adminPass);
if (is_wp_error($result)) {
    fwrite(STDERR, "wp_install failed\n");
    exit(1);
}
$subscriber = wp_insert_user([
    'user_login' => 'subscriber',
    'user_pass' => $subscriberPass,
    'user_email' => 'subscriber@example.invalid',
    'role' => 'subscriber',
]);
if (is_wp_error($subscriber)) {
    fwrite(STDERR, 'wp_insert_user failed: ' . $subscriber->get_error_message() . "\n");
    exit(1);
}
remove_filter('pre_option_permalink_structure', $probeGuard);
global $wp_rewrite;
$wp_rewrite->set_permalink_structure('/%postname%/');
$wp_rewrite->flush_rules(false);

$appPasswords = [];
foreach ([$result['user_id'], $subscriber] as $userId) {
    $created = WP_Application_Passwords::create_new_application_password($userId, ['name' => 'Vellumar tests']);
    if (is_wp_error($created)) {
        fwrite(STDERR, 'create_new_application_password failed: ' . $created->get_error_message() . "\n");
        exit(1);
    }
    $appPasswords[] = WP_Application_Passwords::chunk_password($created[0]);
}
if (file_put_contents($appPasswordFile, implode("\n", $appPasswords) . "\n") === false) {
    fwrite(STDERR, "cannot write $appPasswordFile\n");
    exit(1);
}

// The blog keeps Japanese time, as its users' blogs do: a post's local date and its
// date in UTC differ, so a test sees which of them a client's date was read as.
update_option('timezone_string', 'Asia/Tokyo');
update_option('gmt_offset', '');

foreach (['Existing tag'] as $name) {
    $term = wp_insert_term($name, 'post_tag');
    if (is_wp_error($term)) {
        fwrite(STDERR, "wp_insert_term $name failed: " . $term->get_error_message() . "\n");
        exit(1);
    }
}

foreach (['News', 'Tokyo News', 'A&B', '日本語カテゴリ'] as $name) {
    $term = wp_insert_term($name, 'category');
    if (is_wp_error($term)) {
        fwrite(STDERR, "wp_insert_term $name failed: " . $term->get_error_message() . "\n");
        exit(1);
    }
}
echo "installed\n";
