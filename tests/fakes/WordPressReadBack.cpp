#include "fakes/WordPressReadBack.h"

#include "publishers/XmlRpcText.h"

#include <QUrl>
#include <httplib.h>
#include <pugixml.hpp>

namespace vellumar::test {

WordPressReadBack::WordPressReadBack(QString url, QString user, QString password)
    : m_url(std::move(url)), m_user(std::move(user)), m_password(std::move(password))
{
}

std::unique_ptr<pugi::xml_document> WordPressReadBack::call(const QString &method, const QStringList &params) const
{
    const QUrl u(m_url);
    httplib::Client client(u.host().toStdString(), u.port());
    client.set_read_timeout(60, 0);
    auto result = client.Post(u.path().toStdString(), xmlrpc::requestText(method, params).toStdString(), "text/xml");
    auto doc = std::make_unique<pugi::xml_document>();
    if (result)
        doc->load_string(result->body.c_str());
    return doc;
}

QStringList WordPressReadBack::postIds() const
{
    using namespace xmlrpc;
    auto doc = call(QStringLiteral("mt.getRecentPostTitles"),
                    {stringValue(QString()), stringValue(m_user), stringValue(m_password), QStringLiteral("<int>100000</int>")});
    QStringList ids;
    for (const pugi::xpath_node &m : doc->select_nodes("//member[name='postid']/value"))
        ids << QString::fromUtf8(m.node().first_child().child_value());
    return ids;
}

QStringList WordPressReadBack::newSince(const QStringList &before) const
{
    QStringList ids = postIds();
    for (const QString &id : before)
        ids.removeAll(id);
    return ids;
}

QMap<QString, QStringList> WordPressReadBack::post(const QString &postId) const
{
    using namespace xmlrpc;
    auto doc = call(QStringLiteral("metaWeblog.getPost"), {stringValue(postId), stringValue(m_user), stringValue(m_password)});
    QMap<QString, QStringList> post;
    for (const pugi::xpath_node &m : doc->select_nodes("/methodResponse/params/param/value/struct/member")) {
        const QString name = QString::fromUtf8(m.node().child_value("name"));
        const pugi::xml_node value = m.node().child("value");
        if (value.child("array")) {
            for (const pugi::xpath_node &item : value.select_nodes("array/data/value"))
                post[name] << QString::fromUtf8(item.node().first_child().child_value());
        } else {
            post[name] << QString::fromUtf8(value.first_child().child_value());
        }
    }
    return post;
}

} // namespace vellumar::test
