#pragma once
// The option-value step shared by the browser publishers: finding an option by its whole
// text in serialised markup (as Element::innerHtml writes it) and cutting out its value.
// Positions are 0-based indexes into the markup (as QString::indexOf gives them), with no
// limit on lengths.
#include <QString>
#include <optional>

namespace vellumar {

// ">" + escapeText(optionText) + "</OPTION>" (platform/MarkupEscape.h): the end of an
// option whose whole text is optionText, from the '>' that closes its start tag.
QString OptionSearchText(const QString &optionText);

// closeIndex is the index in markup of the '>' that closes an option's start tag (where
// OptionSearchText was found). Returns the value written after the last occurrence of
// prefix ("<OPTION value=") in that start tag: up to the first blank, or the quoted text
// when the value is in quotes, with &amp; and &quot; read back. std::nullopt when the
// start tag does not hold prefix (no value is to be written then).
std::optional<QString> ExtractOptionValue(const QString &markup, qsizetype closeIndex, const QString &prefix);

// The first option of markup whose whole text is optionText: its value after prefix, as
// ExtractOptionValue gives it; std::nullopt when there is no such option or its start
// tag lacks prefix.
std::optional<QString> FindOptionValue(const QString &markup, const QString &optionText, const QString &prefix);

} // namespace vellumar
