#pragma once
// The one small error hierarchy of the program. Every error carries a message a user can
// read; the windows catch them at their command handlers and show the message.
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <string>

namespace vellumar {

// What a run had already done on a blog when it ended early, as a fact a caller can keep
// (the auto-poster journals it): the article is on the blog; it may be (its posting
// request was sent and no answer came back); a draft with its post id was left; a draft
// may have been left (the request that makes it was sent, its answer not read). text is
// what the user is told.
struct BlogOutcome {
    enum class Kind { Posted, MaybePosted, Draft, MaybeDraft };
    Kind kind = Kind::Posted;
    QString postId; // the blog's id of the post, where it is known
    QString text;
};

class Error : public std::runtime_error {
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    // headline: the first line of the message box, naming the command and the service
    // ("FC2 への投稿に失敗しました。"); without one the window names the command itself.
    Error(const QString &headline, const QString &message)
        : std::runtime_error((headline + QLatin1Char('\n') + message).toStdString()), m_headline(headline),
          m_message(message) {}
    const QString &headline() const { return m_headline; }
    const QString &message() const { return m_message; }
    // The headline (when there is one) and the message, one below the other.
    QString text() const { return m_headline.isEmpty() ? m_message : m_headline + QLatin1Char('\n') + m_message; }

    // What had already been done on the blog when the error came (a draft left, an article
    // saved, a post sent whose answer never came), as facts; the message says it in words.
    void addDone(const BlogOutcome &outcome) { m_outcomes.append(outcome); }
    const QList<BlogOutcome> &outcomes() const { return m_outcomes; }

private:
    QString m_headline;
    QString m_message;
    QList<BlogOutcome> m_outcomes;
};

// A request that could not be made, or whose answer could not be used.
class NetworkError : public Error { using Error::Error; };
// The browser could not be started, or a page lacked a form, element or member.
class BrowserError : public Error { using Error::Error; };
// A working file or settings file could not be read or written.
class FileError : public Error { using Error::Error; };
// The user's input cannot be used as it stands (for example a count out of range).
class InputError : public Error { using Error::Error; };
// A blog refused or broke off a publish.
class PublishError : public Error { using Error::Error; };
// A unit of the program that is not available in this build.
class UnavailableError : public Error { using Error::Error; };
// The run was stopped on request (the window closing, 中止, a signal). Not an Error, so
// that code which catches errors to go on never swallows a stop.
// A stop carries what the run had already done where the user must know it (a draft
// left on the blog, an article already posted; see StopNote in RunControl.h): as texts,
// and as facts where a publisher knows them.
class RunStopped : public std::exception {
public:
    explicit RunStopped(const QString &message) : m_text(message.toStdString()), m_message(message) {}
    const char *what() const noexcept override { return m_text.c_str(); }
    const QString &message() const { return m_message; }

    void addDone(const QString &line) { m_done.append(line); }
    void addDone(const BlogOutcome &outcome)
    {
        m_outcomes.append(outcome);
        if (!outcome.text.isEmpty())
            m_done.append(outcome.text);
    }
    // The lines added, oldest first; empty when nothing that lasts was done.
    const QStringList &done() const { return m_done; }
    // The facts added, oldest first.
    const QList<BlogOutcome> &outcomes() const { return m_outcomes; }

private:
    std::string m_text;
    QString m_message;
    QStringList m_done;
    QList<BlogOutcome> m_outcomes;
};

} // namespace vellumar
