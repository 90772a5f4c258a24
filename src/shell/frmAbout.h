#pragma once
// The About box: the program's icon, title, version and a line on what it does.
// OK, Enter and Escape close it.
#include <QDialog>

class QLabel;
class QPushButton;

namespace vellumar {

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *picIcon = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblDescription = nullptr;
    QPushButton *cmdOK = nullptr;
};

} // namespace vellumar
