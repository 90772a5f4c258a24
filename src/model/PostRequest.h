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
};

} // namespace vellumar
