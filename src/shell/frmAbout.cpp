#include "shell/frmAbout.h"

#include "shell/AppIcon.h"
#include "shell/ShellFonts.h"
#include "shell/Twips.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace vellumar {
namespace {

const QString kTitle = QStringLiteral("Vellumar");

QLabel *aboutLabel(QWidget *parent, const char *name, QRect twips, bool black)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (black) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        l->setPalette(p);
    }
    return l;
}

} // namespace

frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setModal(true);
    setWindowIcon(appIcon());
    setFont(windowFont());
    setSizeGripEnabled(false);

    picIcon = aboutLabel(this, "picIcon", {240, 240, 540, 540}, false);
    picIcon->setPixmap(appIconPixmap(picIcon->width()));
    lblTitle = aboutLabel(this, "lblTitle", {1050, 240, 3885, 480}, true);
    QFont titleFont = lblTitle->font();
    titleFont.setPointSize(14);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblVersion = aboutLabel(this, "lblVersion", {1050, 780, 3885, 225}, false);
    lblDescription = aboutLabel(this, "lblDescription", {1050, 1125, 3885, 1170}, true);
    lblDescription->setWordWrap(true);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsRect(4245, 2625, 1380, 345));
    // The default button answers Enter; QDialog answers Escape by closing.
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    new OuterGeometry(this, twipsSize(5730, 3555), twipsPoint(2340, 1935));

    setWindowTitle(kTitle + QStringLiteral("のﾊﾞｰｼﾞｮﾝ情報"));
    lblVersion->setText(QStringLiteral("ﾊﾞｰｼﾞｮﾝ %1.%2.%3")
                            .arg(VELLUMAR_VERSION_MAJOR)
                            .arg(VELLUMAR_VERSION_MINOR)
                            .arg(VELLUMAR_VERSION_PATCH));
    lblTitle->setText(kTitle);
    lblDescription->setText(QStringLiteral("ブログ記事を書いて投稿するツールです。"));
}

void frmAbout::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    // The etched separator above the button: a grey line with a white one just below.
    QPainter p(this);
    const QPoint greyFrom = twipsPoint(90, 2445), greyTo = twipsPoint(5654, 2445);
    const QPoint whiteFrom = twipsPoint(105, 2460), whiteTo = twipsPoint(5654, 2460);
    p.fillRect(QRect(greyFrom, QSize(greyTo.x() - greyFrom.x() + 1, 1)), QColor(0x80, 0x80, 0x80));
    p.fillRect(QRect(whiteFrom, QSize(whiteTo.x() - whiteFrom.x() + 1, 2)), Qt::white);
}

} // namespace vellumar
