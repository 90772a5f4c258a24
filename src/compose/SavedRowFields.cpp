#include "compose/SavedRowFields.h"

#include "compose/SavedFieldSets.h"
#include "platform/Settings.h"

namespace vellumar {

SavedRowFields::SavedRowFields(const SettingsRow &row, const QString &password, const Settings &settings)
{
    putRowIntoFields(row, password, m_fields);
    m_fields.setText(Field::Combo1, row[5]);
    m_fields.setText(Field::Text2, QString());
    m_fields.setText(Field::Amazonid, QString());
    m_fields.setText(Field::Rakutenid, QString());
    m_fields.setTicked(CheckBox::Check1, settings.autopostAmazon);
    m_fields.setTicked(CheckBox::Check3, settings.autopostRakuten);
}

} // namespace vellumar
