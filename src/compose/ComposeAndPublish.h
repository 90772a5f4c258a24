#pragma once
// One publishing run: fetches the content blocks, builds the article body from the note
// and the blocks, chooses the blog service from the endpoint URL, hands the PostRequest
// to that publisher and shows "投稿が完了しました！" once the publisher has returned.
// Reads the block files "\Yahooblog.txt", "\rakuten.txt" and "\amazon.txt".
#include "model/PostRequest.h"

#include <QString>
#include <functional>

namespace vellumar {

class EditorFields;
struct Environment;

// The content sources and publishers the composer calls. Each source returns whether
// its fetch succeeded in this run; a block that was not fetched in this run is left out.
struct ComposerServices {
    std::function<QString(const QString &keyword)> findYouTubeEmbed;
    std::function<bool(const QString &feedAddress)> fetchFeedDigest;
    std::function<bool(const QString &keyword, qint16 count)> searchYahooBlogs;
    std::function<bool(const QString &keyword, qint16 count)> fetchRakutenItems;
    std::function<bool(const QString &keyword)> fetchAmazonItems;

    std::function<void(PostRequest &)> publishWordPress;
    std::function<void(PostRequest &)> publishWordPressRest;
    std::function<void(PostRequest &)> publishJugem;
    std::function<void(PostRequest &)> publishFc2;
    std::function<void(PostRequest &)> publishDtiBlog;
    std::function<void(PostRequest &)> publishSeesaa;

    // Shows a message to the user and returns when it is closed.
    std::function<void(const QString &message)> notify;
    // The id of the post that the last publish made, where the service gives one (may be
    // unset). The composer does not call it; the auto-poster journals it.
    std::function<QString()> lastPostId;
};

// A bad count, an empty url box, an empty id box or a sealed password in the password box
// throws InputError before anything is fetched; the url is used trimmed. Throws the
// publisher's or a source's error; the completion message is shown only when the
// publisher returned normally.
// options go with the article to a WordPress publisher; for a draft or a scheduled post
// the completion message says so, and for the other services it names the options that
// were not used.
void ComposeAndPublish(EditorFields &fields, const Environment &env, const ComposerServices &services,
                       const PostOptions &options = {});

// The article as ComposeAndPublish hands it to the publisher, without publishing it: the
// sources are fetched and the body composed the same way. Throws as ComposeAndPublish.
PostRequest ComposeArticle(EditorFields &fields, const Environment &env, const ComposerServices &services,
                           const PostOptions &options = {});

// The completion message of a publish to service with options: "投稿が完了しました！",
// or the draft's or the scheduled post's headline for WordPress, and for the other
// services a line naming the options they ignored.
QString completionMessage(const QString &serviceKey, const Environment &env, const PostOptions &options);

// The body of the article: "<![CDATA[" + note with CR LF as "<br>" + YouTube block +
// blocks + "]]>".
QString composeBody(const QString &note, const QString &youTubeBlock, const QString &blocks);

// The lines of a block file, each trimmed of U+0020 at both ends, joined with nothing
// between them. A missing file is an empty block.
QString readBlockFile(const QString &name, const Environment &env);

} // namespace vellumar
