#pragma once
// The boxes without which no publish or category fetch can work, checked before anything
// is fetched. Each throws InputError naming the box by its caption.
#include <QString>

namespace vellumar {

class EditorFields;

// The endpoint URL with the blanks around it removed; throws when nothing is left
// ("RPCｴﾝﾄﾘｰﾎﾟｲﾝﾄ").
QString RequireEndpointUrl(const EditorFields &fields);
// Throws when the user id box ("ID") is empty.
void RequireUserId(const EditorFields &fields);

} // namespace vellumar
