#pragma once
// Chooses the blog service from the endpoint URL: case-sensitive substring tests in a
// fixed order (FC2 domain, DTI domain, "seesaa", "jugem"); WordPress when none matches.
#include <QString>

namespace vellumar {

struct Settings;

enum class BlogService { Fc2, DtiBlog, Seesaa, Jugem, WordPress };

// Returns the match key of the chosen service ("wordpress" when none matched).
QString DetectBlogService(const QString &url, const Settings &settings);
// The service that a match key stands for.
BlogService blogServiceForKey(const QString &key, const Settings &settings);

} // namespace vellumar
