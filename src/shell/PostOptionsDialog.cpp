#include "shell/PostOptionsDialog.h"

#include "platform/Errors.h"
#include "publishers/WordPressOptions.h"
#include "shell/AppIcon.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellumar {

PostOptionsDialog::PostOptionsDialog(const PostOptions &current, ShowMessage showMessage, ImageFileChooser chooseImage,
                                     QWidget *parent)
    : QDialog(parent), m_showMessage(std::move(showMessage)), m_chooseImage(std::move(chooseImage))
{
    setObjectName(QStringLiteral("PostOptionsDialog"));
    setWindowTitle(QStringLiteral("投稿オプション"));
    setWindowIcon(appIcon());

    m_tags = new QLineEdit(current.tags.join(QStringLiteral(", ")), this);
    m_tags->setObjectName(QStringLiteral("tags"));
    m_tags->setPlaceholderText(tr("Tags separated by commas (WordPress only)"));
    m_status = new QComboBox(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->addItem(QStringLiteral("公開"), int(PostStatus::Publish));
    m_status->addItem(QStringLiteral("下書き"), int(PostStatus::Draft));
    m_status->addItem(QStringLiteral("予約投稿"), int(PostStatus::Scheduled));
    m_status->setCurrentIndex(m_status->findData(int(current.status)));
    m_when = new QDateTimeEdit(this);
    m_when->setObjectName(QStringLiteral("when"));
    m_when->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    m_when->setCalendarPopup(true);
    // By default tomorrow at this hour, on the minute.
    QDateTime when = current.scheduledAt.isValid() ? current.scheduledAt.toLocalTime() : QDateTime::currentDateTime().addDays(1);
    when.setTime(QTime(when.time().hour(), when.time().minute()));
    m_when->setDateTime(when);
    m_image = new QLineEdit(current.featuredImage, this);
    m_image->setObjectName(QStringLiteral("image"));
    m_image->setPlaceholderText(tr("No featured image"));
    m_browse = new QPushButton(tr("Choose..."), this);
    m_browse->setObjectName(QStringLiteral("browse"));
    m_noImage = new QPushButton(tr("None"), this);
    m_noImage->setObjectName(QStringLiteral("noImage"));

    auto *imageRow = new QHBoxLayout;
    imageRow->addWidget(m_image, 1);
    imageRow->addWidget(m_browse);
    imageRow->addWidget(m_noImage);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("タグ"), m_tags);
    form->addRow(QStringLiteral("公開状態"), m_status);
    form->addRow(QStringLiteral("予約日時"), m_when);
    form->addRow(QStringLiteral("アイキャッチ画像"), imageRow);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(460, sizeHint().height());

    connect(m_status, &QComboBox::currentIndexChanged, this, &PostOptionsDialog::statusChanged);
    connect(m_browse, &QPushButton::clicked, this, [this] {
        if (const std::optional<QString> path = m_chooseImage(this))
            m_image->setText(*path);
    });
    connect(m_noImage, &QPushButton::clicked, m_image, &QLineEdit::clear);
    connect(buttons, &QDialogButtonBox::accepted, this, &PostOptionsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PostOptionsDialog::reject);
    statusChanged();
}

void PostOptionsDialog::statusChanged()
{
    m_when->setEnabled(PostStatus(m_status->currentData().toInt()) == PostStatus::Scheduled);
}

PostOptions PostOptionsDialog::options() const
{
    PostOptions o;
    o.tags = splitTagList(m_tags->text());
    o.status = PostStatus(m_status->currentData().toInt());
    if (o.status == PostStatus::Scheduled)
        o.scheduledAt = m_when->dateTime();
    o.featuredImage = m_image->text().trimmed();
    return o;
}

void PostOptionsDialog::accept()
{
    // A slot: whatever the check throws is shown here.
    const CommandEnd checked = runCatching(QStringLiteral("checking the post options"), [this] { CheckPostOptions(options()); });
    if (checked.kind != CommandEnd::Kind::Succeeded) {
        m_showMessage(this, checked.text(), QMessageBox::Warning);
        return;
    }
    QDialog::accept();
}

std::optional<QString> ChooseImageFile(QWidget *parent)
{
    const QString path = QFileDialog::getOpenFileName(parent, QStringLiteral("アイキャッチ画像"), QString(),
                                                      PostOptionsDialog::tr("Image files (*.jpg *.jpeg *.png *.gif *.webp)"));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<PostOptions> EditPostOptions(QWidget *parent, const PostOptions &current, const ShowMessage &showMessage)
{
    PostOptionsDialog dialog(current, showMessage, ChooseImageFile, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.options();
}

QString postOptionsSummary(const PostOptions &options)
{
    QStringList parts;
    if (!options.tags.isEmpty())
        parts << PostOptionsDialog::tr("Tags: %1").arg(options.tags.join(QStringLiteral(", ")));
    if (options.status == PostStatus::Draft)
        parts << PostOptionsDialog::tr("Draft");
    if (options.status == PostStatus::Scheduled)
        parts << PostOptionsDialog::tr("Scheduled for %1").arg(shownLocalTime(options.scheduledAt));
    if (!options.featuredImage.isEmpty())
        parts << PostOptionsDialog::tr("Featured image: %1").arg(QFileInfo(options.featuredImage).fileName());
    return parts.join(QStringLiteral(" / "));
}

} // namespace vellumar
