#pragma once
// The editor's 「投稿オプション」 dialog: タグ (comma-separated), 公開状態 (公開 / 下書き /
// 予約投稿), 予約日時 (local time, enabled for 予約投稿) and アイキャッチ画像 (a JPEG, PNG,
// GIF or WebP file). OK checks the options first: a scheduled time that is not ahead or
// an image of the wrong type or size is refused with a message naming its box, and the
// dialog stays open.
#include "model/PostOptions.h"
#include "shell/CommandGuard.h"

#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;

namespace vellumar {

// Asks for an image file; nothing when the user cancels.
using ImageFileChooser = std::function<std::optional<QString>(QWidget *parent)>;

class PostOptionsDialog : public QDialog {
    Q_OBJECT
public:
    PostOptionsDialog(const PostOptions &current, ShowMessage showMessage, ImageFileChooser chooseImage,
                      QWidget *parent = nullptr);

    // The options as the boxes hold them.
    PostOptions options() const;
    void accept() override;

private:
    void statusChanged();

    ShowMessage m_showMessage;
    ImageFileChooser m_chooseImage;
    QLineEdit *m_tags = nullptr;
    QComboBox *m_status = nullptr;
    QDateTimeEdit *m_when = nullptr;
    QLineEdit *m_image = nullptr;
    QPushButton *m_browse = nullptr;
    QPushButton *m_noImage = nullptr;
};

// The file dialog for the featured image: "画像ファイル (*.jpg *.jpeg *.png *.gif *.webp)".
std::optional<QString> ChooseImageFile(QWidget *parent);

// Shows the dialog over parent; the options chosen, or nothing when it was cancelled.
std::optional<PostOptions> EditPostOptions(QWidget *parent, const PostOptions &current, const ShowMessage &showMessage);

// The one-line summary of options that are set ("タグ: 猫, 犬 / 予約投稿 2027-01-05 07:00 /
// アイキャッチ画像: cat.png"); empty when none is.
QString postOptionsSummary(const PostOptions &options);

} // namespace vellumar
