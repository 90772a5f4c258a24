#pragma once
// The editor's fields as one saved row stands for them, for publishing that row without
// the editor: id, password (already opened), url, bname, title; the saved category as
// the category (Combo1 and catego); the body with "&vbcrlf&" back into CR LF; keyword and
// count. What a row does not hold comes from the settings: no YouTube keyword, the two
// product boxes from autopost/amazon and autopost/rakuten, empty affiliate boxes (so the
// ids/* defaults apply). Writes go to the copy held here, never to the file.
#include "compose/SettingsRowReader.h"
#include "model/EditorFields.h"

namespace vellumar {

struct Settings;

class SavedRowFields : public InMemoryEditorFields {
public:
    SavedRowFields(const SettingsRow &row, const QString &password, const Settings &settings);
};

} // namespace vellumar
