#pragma once
// Access to the editor's controls, read or written at the moment of use. The editor
// window implements it over its controls; tests use InMemoryEditorFields.
#include <QHash>
#include <QString>
#include <QStringList>

namespace vellumar {

enum class Field {
    Id,        // user ID
    Pass,      // password
    Url,       // endpoint URL
    Bname,     // blog name
    Title,     // article title
    Combo1,    // category (the combo box's text)
    Note,      // body, plain text with CR LF line breaks
    Text8,     // search keyword
    Text2,     // YouTube keyword
    Text9,     // item count, as typed
    Amazonid,  // Amazon associate tag
    Rakutenid, // Rakuten affiliate ID
    Catego,    // hidden saved category
};

enum class CheckBox {
    Check1, // Amazon block wanted
    Check3, // Rakuten block wanted
};

class EditorFields {
public:
    virtual ~EditorFields() = default;
    virtual QString text(Field field) const = 0;
    virtual void setText(Field field, const QString &value) = 0;
    virtual bool isTicked(CheckBox box) const = 0;
    // The drop-down list of Combo1.
    virtual QStringList categoryItems() const = 0;
    virtual void setCategoryItems(const QStringList &items) = 0;
};

class InMemoryEditorFields : public EditorFields {
public:
    QString text(Field field) const override { return m_texts.value(field); }
    void setText(Field field, const QString &value) override { m_texts.insert(field, value); }
    bool isTicked(CheckBox box) const override { return m_ticks.value(box, false); }
    void setTicked(CheckBox box, bool ticked) { m_ticks.insert(box, ticked); }
    QStringList categoryItems() const override { return m_items; }
    void setCategoryItems(const QStringList &items) override { m_items = items; }

private:
    QHash<Field, QString> m_texts;
    QHash<CheckBox, bool> m_ticks;
    QStringList m_items;
};

} // namespace vellumar
