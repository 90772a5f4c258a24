#pragma once
// Chooses the blog service from the endpoint URL: an address holding "/wp-json" is a
// WordPress REST API; any other, case-sensitive substring tests in a fixed order (FC2
// domain, DTI domain, "seesaa", "jugem"); WordPress over XML-RPC when none matches.
#include <QString>

namespace vellumar {

struct Settings;

enum class BlogService { Fc2, DtiBlog, Seesaa, Jugem, WordPress, WordPressRest };

// Returns the match key of the chosen service ("/wp-json" for the REST API, "wordpress"
// when none matched).
QString DetectBlogService(const QString &url, const Settings &settings);
// The service that a match key stands for.
BlogService blogServiceForKey(const QString &key, const Settings &settings);

} // namespace vellumar
