<?php
// Installs the test blog into the empty database that the configuration names:
// the site, an administrator, a subscriber and the test categories.
// Usage: php install.php CONFIG-NAME SITE-URL ADMIN-PASSWORD SUBSCRIBER-PASSWORD
[$self, $configName, $siteUrl, $adminPass, $subscriberPass] = $argv;
$_SERVER['WORDPRESS_CONFIG'] = $configName;
$_SERVER['HTTP_HOST'] = parse_url($siteUrl, PHP_URL_HOST);
$_SERVER['REQUEST_URI'] = '/';
define('WP_INSTALLING', true);

// No mail at install time.
function wp_new_blog_notification($blog_title, $blog_url, $user_id, $password) {}

require '/usr/share/wordpress/wp-load.php';
require_once ABSPATH . 'wp-admin/includes/upgrade.php';

// A permalink structure keeps wp_install() from probing the site over HTTP.
add_filter('pre_option_permalink_structure', function () { return '/?p=%post_id%'; });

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
foreach (['News', 'Tokyo News', 'A&B', '日本語カテゴリ'] as $name) {
    $term = wp_insert_term($name, 'category');
    if (is_wp_error($term)) {
        fwrite(STDERR, "wp_insert_term $name failed: " . $term->get_error_message() . "\n");
        exit(1);
    }
}
echo "installed\n";
