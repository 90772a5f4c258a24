#include "shell/Form2Fields.h"

#include "platform/ReplaceAll.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace vellumar {
namespace {

// The document's raw text separates paragraphs with U+2029, holds U+2028 for a line
// break within a paragraph, and keeps no-break spaces as typed (its plain-text form
// would turn those into blanks).
QString noteText(const QPlainTextEdit *note)
{
    QString raw = note->document()->toRawText();
    QString text;
    text.reserve(raw.size() + raw.size() / 16);
    for (const QChar c : std::as_const(raw)) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            text += QStringLiteral("\r\n");
        else
            text += c;
    }
    return text;
}

} // namespace

QLineEdit *Form2Fields::lineEdit(Field field) const
{
    switch (field) {
    case Field::Id: return m_c.id;
    case Field::Pass: return m_c.pass;
    case Field::Url: return m_c.url;
    case Field::Bname: return m_c.bname;
    case Field::Title: return m_c.title;
    case Field::Text8: return m_c.Text8;
    case Field::Text2: return m_c.Text2;
    case Field::Text9: return m_c.Text9;
    case Field::Amazonid: return m_c.amazonid;
    case Field::Rakutenid: return m_c.rakutenid;
    case Field::Catego: return m_c.catego;
    case Field::Combo1:
    case Field::Note:
        break;
    }
    return nullptr;
}

QString Form2Fields::text(Field field) const
{
    if (field == Field::Combo1)
        return m_c.Combo1->currentText();
    if (field == Field::Note)
        return noteText(m_c.note);
    return lineEdit(field)->text();
}

void Form2Fields::setText(Field field, const QString &value)
{
    if (field == Field::Combo1)
        m_c.Combo1->setEditText(value);
    else if (field == Field::Note)
        m_c.note->setPlainText(ReplaceAll(value, QStringLiteral("\r\n"), QStringLiteral("\n")));
    else
        lineEdit(field)->setText(value);
}

bool Form2Fields::isTicked(CheckBox box) const
{
    return (box == CheckBox::Check1 ? m_c.Check1 : m_c.Check3)->isChecked();
}

QStringList Form2Fields::categoryItems() const
{
    QStringList items;
    for (int i = 0; i < m_c.Combo1->count(); ++i)
        items.append(m_c.Combo1->itemText(i));
    return items;
}

void Form2Fields::setCategoryItems(const QStringList &items)
{
    const QString shown = m_c.Combo1->currentText();
    m_c.Combo1->clear();
    m_c.Combo1->addItems(items);
    m_c.Combo1->setEditText(shown);
}

} // namespace vellumar
