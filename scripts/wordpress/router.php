<?php
// Router for PHP's built-in server: serves only the XML-RPC endpoint and the REST API
// (/wp-json/...) of this instance. The document root (-t) holds links to Debian's
// WordPress and the instance's own wp-config.php; ABSPATH names that folder, so
// wp-load.php loads that configuration.
$path = parse_url($_SERVER['REQUEST_URI'], PHP_URL_PATH);
$script = null;
if ($path === '/xmlrpc.php') {
    $script = 'xmlrpc.php';
} elseif ($path === '/wp-json' || strncmp($path, '/wp-json/', 9) === 0) {
    // WordPress finds the route in the request's path through its rewrite rules, as
    // behind a web server that sends every unknown path to index.php.
    $script = 'index.php';
}
if ($script !== null) {
    define('ABSPATH', rtrim($_SERVER['DOCUMENT_ROOT'], '/') . '/');
    chdir(ABSPATH);
    require ABSPATH . $script;
    return true;
}
http_response_code(404);
echo "Not found\n";
return true;
