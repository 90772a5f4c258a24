<?php
/*
 * Plugin Name: Upload limit
 * Description: Refuses uploads larger than 1 MiB, as a host's upload limit does, through
 * WordPress's own upload filters (XML-RPC's wp.uploadFile and the REST media route), so
 * that the tests see the blog refuse a file for its size.
 */
const VELLUMAR_TEST_UPLOAD_LIMIT = 1048576;
add_filter('upload_size_limit', function () { return VELLUMAR_TEST_UPLOAD_LIMIT; });
// XML-RPC (wp_upload_bits): a text in place of the array refuses the file.
add_filter('wp_upload_bits', function ($upload) {
    if (is_array($upload) && strlen($upload['bits']) > VELLUMAR_TEST_UPLOAD_LIMIT)
        return 'This file is too large. Files must be less than 1 MB in size.';
    return $upload;
});
// REST (wp_handle_sideload, whose file has no size yet): an error in the file refuses it.
add_filter('wp_handle_sideload_prefilter', function ($file) {
    $size = isset($file['size']) ? $file['size'] : @filesize($file['tmp_name']);
    if ($size > VELLUMAR_TEST_UPLOAD_LIMIT)
        $file['error'] = 'This file is too large. Files must be less than 1 MB in size.';
    return $file;
});
