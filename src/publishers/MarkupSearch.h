#pragma once
// Finding a name in markup as the browser serialises it: option text with & < > escaped,
// attribute values quoted only where the quoting rule quotes them. Names are matched
// whole and as typed.
#include <QString>
#include <optional>

namespace vellumar {

// text as the serialiser writes it between tags: & < > as &amp; &lt; &gt;.
QString SerialisedText(const QString &text);

// An attribute value as the serialiser writes it after "=": bare, or in double quotes
// (with " as &quot;) when it is empty or holds white space, a quote, =, <, > or `.
QString SerialisedAttributeValue(const QString &value);

// Where an option whose whole text is optionText followed by textEnd (for example
// "</OPTION>") stands in markup: the 1-based position of the option text, just after the
// ">" that closes the option's start tag, or nothing. First occurrence.
std::optional<qsizetype> FindOptionText(const QString &markup, const QString &optionText,
                                        const QString &textEnd);

// The value of the option whose text was found at position (1-based) in markup, taken
// with ExtractOptionValue and the prefix "<OPTION value=": nothing when the option's start
// tag does not carry that prefix.
std::optional<QString> OptionValueAt(const QString &markup, qsizetype position);

} // namespace vellumar
