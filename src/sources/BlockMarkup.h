#pragma once
// The pieces of markup the HTML blocks share. Addresses are attribute-escaped here;
// html is inserted as it is.
#include <QString>

namespace vellumar {

// <a href="link"><img src="image"></a>
QString imageLink(const QString &link, const QString &image);

// <font size=-1><a href="link">html</a></font>
QString smallLink(const QString &link, const QString &html);

} // namespace vellumar
