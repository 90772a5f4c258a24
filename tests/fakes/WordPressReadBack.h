#pragma once
// Reads the test WordPress back over XML-RPC without the code under test: its post ids
// and a post's members, as a check of what a publish really left there.
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

namespace pugi {
class xml_document;
}

namespace vellumar::test {

class WordPressReadBack {
public:
    WordPressReadBack(QString url, QString user, QString password);

    // One call with the given parameters (XML-RPC values); the parsed answer, empty when
    // none came.
    std::unique_ptr<pugi::xml_document> call(const QString &method, const QStringList &params) const;
    // The ids of all the blog's posts. All of them, not the newest few: posts made within
    // one second (the soak test makes hundreds) have no stable order among themselves.
    QStringList postIds() const;
    // The ids in postIds() that before does not hold.
    QStringList newSince(const QStringList &before) const;
    // The members of the post as metaWeblog.getPost gives them (an array's items each).
    QMap<QString, QStringList> post(const QString &postId) const;

private:
    QString m_url, m_user, m_password;
};

} // namespace vellumar::test
