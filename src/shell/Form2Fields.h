#pragma once
// EditorFields over the editor window's controls: every call reads or writes the
// control itself, so there is no copy of the input anywhere else. The body box holds
// LF line breaks; through this access the body reads and writes with CR LF.
#include "model/EditorFields.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace vellumar {

struct EditorControls {
    QLineEdit *id = nullptr;
    QLineEdit *pass = nullptr;
    QLineEdit *url = nullptr;
    QLineEdit *bname = nullptr;
    QLineEdit *title = nullptr;
    QComboBox *Combo1 = nullptr;
    QPlainTextEdit *note = nullptr;
    QLineEdit *Text8 = nullptr;
    QLineEdit *Text2 = nullptr;
    QLineEdit *Text9 = nullptr;
    QLineEdit *amazonid = nullptr;
    QLineEdit *rakutenid = nullptr;
    QCheckBox *Check3 = nullptr;
    QCheckBox *Check1 = nullptr;
    QLineEdit *catego = nullptr;
};

class Form2Fields : public EditorFields {
public:
    explicit Form2Fields(const EditorControls &controls) : m_c(controls) {}

    QString text(Field field) const override;
    void setText(Field field, const QString &value) override;
    bool isTicked(CheckBox box) const override;
    QStringList categoryItems() const override;
    // Replaces the drop-down list; the category text shown stays as it is.
    void setCategoryItems(const QStringList &items) override;

private:
    QLineEdit *lineEdit(Field field) const;

    EditorControls m_c;
};

} // namespace vellumar
