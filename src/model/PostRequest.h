#pragma once
#include <QString>

namespace vellumar {

// The seven texts handed to every publisher, in this order. A publisher may change its
// copy; the composer does not read it again.
struct PostRequest {
    QString userId;
    QString password;
    QString blogName;
    QString endpointUrl;
    QString category;
    QString title;
    QString body;
};

} // namespace vellumar
