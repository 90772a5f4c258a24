#pragma once
// The script that serialises markup as the old browser wrote it (upper-case tags, simple
// attribute values unquoted, ...): it defines vellumarSerialise(node, outer) in the page.
// Kept as the resource :/js/serialise.js.
#include <QString>

namespace vellumar {

const QString &markupSerialiser();

} // namespace vellumar
