#pragma once
#include "model/PostOptions.h"

#include <QString>

namespace vellumar {

// The seven texts handed to every publisher, in this order, and the WordPress options
// (the browser publishers ignore them). A publisher may change its copy; the composer
// does not read it again.
struct PostRequest {
    QString userId;
    QString password;
    QString blogName;
    QString endpointUrl;
    QString category;
    QString title;
    QString body;
    PostOptions options{};
    // The id of a draft an earlier run left on the blog: the WordPress XML-RPC publisher
    // goes on with that post (category, publish) instead of making a new one. Empty: a
    // new post. The other publishers do not use it.
    QString resumePostId{};
};

} // namespace vellumar
