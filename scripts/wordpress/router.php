<?php
// Router for PHP's built-in server: serves only the XML-RPC endpoint of this instance.
// The document root (-t) holds links to Debian's WordPress and the instance's own
// wp-config.php; ABSPATH names that folder, so wp-load.php loads that configuration.
$path = parse_url($_SERVER['REQUEST_URI'], PHP_URL_PATH);
if ($path === '/xmlrpc.php') {
    define('ABSPATH', rtrim($_SERVER['DOCUMENT_ROOT'], '/') . '/');
    chdir(ABSPATH);
    require ABSPATH . 'xmlrpc.php';
    return true;
}
http_response_code(404);
echo "Not found\n";
return true;
