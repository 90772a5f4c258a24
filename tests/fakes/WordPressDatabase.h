#pragma once
// Reads the test WordPress's own database (MariaDB on the socket of the instance that
// scripts/wordpress/start.sh started), without WordPress or the code under test: what a
// publish really stored, such as a post's post_status and post_date_gmt.
#include "fakes/TestWordPress.h"

#include <QList>
#include <QProcess>
#include <QStringList>

namespace vellumar::test {

// The rows of a query, each a list of its columns as text; empty when the query failed.
inline QList<QStringList> queryTestDatabase(const QString &sql)
{
    QProcess mariadb;
    const QString socket = testBlog().value("VELLUMAR_WP_RUN") + QStringLiteral("/db.sock");
    mariadb.start(QStringLiteral("mariadb"), {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + socket,
                                              QStringLiteral("-uroot"), QStringLiteral("--default-character-set=utf8mb4"), QStringLiteral("-N"), QStringLiteral("-B"),
                                              QStringLiteral("wordpress"), QStringLiteral("-e"), sql});
    QList<QStringList> rows;
    if (!mariadb.waitForFinished(30000) || mariadb.exitCode() != 0)
        return rows;
    for (const QString &line : QString::fromUtf8(mariadb.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        rows << line.split(QLatin1Char('\t'));
    return rows;
}

// One column of one row of wp_posts, such as "post_status" or "post_date_gmt".
inline QString postColumn(const QString &postId, const QString &column)
{
    bool numeric = false;
    postId.toLongLong(&numeric);
    if (!numeric)
        return QString();
    return queryTestDatabase(QStringLiteral("SELECT %1 FROM wp_posts WHERE ID = %2").arg(column, postId)).value(0).value(0);
}

// The post's terms of a taxonomy ("post_tag", "category"), by name, in name order.
inline QStringList postTerms(const QString &postId, const QString &taxonomy)
{
    QStringList names;
    for (const QStringList &row : queryTestDatabase(
             QStringLiteral("SELECT t.name FROM wp_terms t JOIN wp_term_taxonomy tt ON tt.term_id = t.term_id "
                            "JOIN wp_term_relationships r ON r.term_taxonomy_id = tt.term_taxonomy_id "
                            "WHERE r.object_id = %1 AND tt.taxonomy = '%2' ORDER BY t.name")
                 .arg(postId.toLongLong())
                 .arg(taxonomy)))
        names << row.value(0);
    return names;
}

// The value of a post's meta key ("_thumbnail_id", "_wp_attached_file").
inline QString postMeta(const QString &postId, const QString &key)
{
    return queryTestDatabase(QStringLiteral("SELECT meta_value FROM wp_postmeta WHERE post_id = %1 AND meta_key = '%2'")
                                 .arg(postId.toLongLong())
                                 .arg(key))
        .value(0)
        .value(0);
}

} // namespace vellumar::test
