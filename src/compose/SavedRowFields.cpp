#include "compose/SavedRowFields.h"

#include "compose/SavedFieldSets.h"
#include "platform/Settings.h"

namespace vellumar {

SavedRowFields::SavedRowFields(const SettingsRow &row, const QString &password, const Settings &settings)
{
    // The YouTube keyword and the affiliate boxes stay empty.
    putRowIntoFields(row, password, *this);
    setText(Field::Combo1, row[5]);
    setTicked(CheckBox::Check1, settings.autopostAmazon);
    setTicked(CheckBox::Check3, settings.autopostRakuten);
}

} // namespace vellumar
