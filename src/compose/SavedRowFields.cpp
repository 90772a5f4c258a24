#include "compose/SavedRowFields.h"

#include "compose/SavedFieldSets.h"
#include "platform/Settings.h"

namespace vellumar {

SavedRowFields::SavedRowFields(const SettingsRow &row, const QString &password, const Settings &settings)
{
    m_fields.setText(Field::Id, row[0]);
    m_fields.setText(Field::Pass, password);
    m_fields.setText(Field::Url, row[2]);
    m_fields.setText(Field::Bname, row[3]);
    m_fields.setText(Field::Title, row[4]);
    m_fields.setText(Field::Catego, row[5]);
    m_fields.setText(Field::Combo1, row[5]);
    m_fields.setText(Field::Note, storedBodyToNote(row[6]));
    m_fields.setText(Field::Text8, row[7]);
    m_fields.setText(Field::Text9, row[8]);
    m_fields.setText(Field::Text2, QString());
    m_fields.setText(Field::Amazonid, QString());
    m_fields.setText(Field::Rakutenid, QString());
    m_fields.setTicked(CheckBox::Check1, settings.autopostAmazon);
    m_fields.setTicked(CheckBox::Check3, settings.autopostRakuten);
}

} // namespace vellumar
