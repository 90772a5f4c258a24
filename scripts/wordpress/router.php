<?php
// Router for PHP's built-in server: points Debian's WordPress at this instance's
// configuration file (/etc/wordpress/config-NAME.php, NAME from the environment) and
// serves only the XML-RPC endpoint.
$_SERVER['WORDPRESS_CONFIG'] = getenv('VELLUMAR_WP_CONFIG');
$path = parse_url($_SERVER['REQUEST_URI'], PHP_URL_PATH);
if ($path === '/xmlrpc.php') {
    chdir('/usr/share/wordpress');
    require '/usr/share/wordpress/xmlrpc.php';
    return true;
}
http_response_code(404);
echo "Not found\n";
return true;
