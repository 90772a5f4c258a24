<?php
/*
 * Plugin Name: Loopback only
 * Description: Refuses and logs every outgoing HTTP request of this test WordPress
 * that is not addressed to loopback.
 */
add_filter('pre_http_request', function ($preempt, $args, $url) {
    $host = strtolower((string) parse_url($url, PHP_URL_HOST));
    $loopback = $host === 'localhost' || $host === '[::1]' || $host === '::1'
        || preg_match('/^127\.\d+\.\d+\.\d+$/', $host);
    $log = getenv('VELLUMAR_WP_HTTP_LOG');
    if ($log) {
        file_put_contents($log, ($loopback ? 'loopback ' : 'REFUSED ') . $url . "\n", FILE_APPEND);
    }
    return $loopback ? $preempt : new WP_Error('http_request_blocked', 'Only loopback is allowed here.');
}, 0, 3);
