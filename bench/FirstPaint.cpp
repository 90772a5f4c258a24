// The two windows of the editor-start benchmark: built as EditorFirstPaint (the editor,
// started as main.cpp starts the program) and as ReferenceFirstPaint (a plain Qt Widgets
// window with the same widgets, captions, places, fonts and font substitutions, read from
// the description that "EditorFirstPaint --describe" prints, linked with the same
// libraries but nothing else of the program). Each prints "painted <peak KiB>" at its
// window's first paint and ends.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextStream>
#include <QWidget>
#include <cstdio>
#include <sys/resource.h>
#ifdef VELLUMAR_FIRST_PAINT_EDITOR
#include "shell/AppIcon.h"
#include "shell/Form2.h"
#include "shell/ShellFonts.h"
#endif

namespace {

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QMetaObject::invokeMethod(qApp, [] {
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                std::printf("painted %ld\n", usage.ru_maxrss);
                std::fflush(stdout);
                QApplication::exit(0);
            }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_done = false;
};

#ifdef VELLUMAR_FIRST_PAINT_EDITOR
// One line per widget: kind, geometry, font, text (tabs and line breaks escaped).
QString escaped(QString text)
{
    return text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\t'), QLatin1String("\\t"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

void describe(QMainWindow *window)
{
    QTextStream out(stdout);
    // First, so that the reference's fonts resolve as the editor's do.
    for (const QString &family : QFont::substitutions())
        out << "substitute\t" << escaped(family) << '\t' << escaped(QFont::substitutes(family).join(QLatin1Char('\n')))
            << '\n';
    out << "window\t" << window->width() << '\t' << window->height() << '\t' << window->font().toString() << '\t'
        << escaped(window->windowTitle()) << '\n';
    for (QAction *menu : window->menuBar()->actions()) {
        out << "menu\t" << escaped(menu->text()) << '\n';
        if (menu->menu())
            for (QAction *a : menu->menu()->actions())
                out << "item\t" << escaped(a->text()) << '\n';
    }
    const QList<QWidget *> widgets = window->centralWidget()->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        QString kind, text;
        if (auto *l = qobject_cast<QLabel *>(w))
            kind = QStringLiteral("label"), text = l->text();
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            kind = QStringLiteral("line"), text = e->text();
        else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
            kind = QStringLiteral("text"), text = p->toPlainText();
        else if (auto *b = qobject_cast<QPushButton *>(w))
            kind = QStringLiteral("button"), text = b->text();
        else if (auto *c = qobject_cast<QCheckBox *>(w))
            kind = QStringLiteral("check"), text = c->text();
        else if (auto *box = qobject_cast<QComboBox *>(w))
            kind = QStringLiteral("combo"), text = box->currentText();
        else
            continue;
        if (w->parentWidget() != window->centralWidget())
            continue; // parts of a compound widget
        const QRect g = w->geometry();
        out << kind << '\t' << g.x() << '\t' << g.y() << '\t' << g.width() << '\t' << g.height() << '\t'
            << w->font().toString() << '\t' << escaped(text) << '\n';
    }
}
#else
QString unescaped(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar c = text[++i];
            out += c == QLatin1Char('t') ? QLatin1Char('\t') : c == QLatin1Char('n') ? QLatin1Char('\n') : c;
        } else {
            out += text[i];
        }
    }
    return out;
}

QMainWindow *windowFrom(const QString &descriptionFile)
{
    QFile file(descriptionFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return nullptr;
    auto *window = new QMainWindow;
    auto *client = new QWidget;
    QMenu *menu = nullptr;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split(QLatin1Char('\t'));
        const QString &kind = f.value(0);
        if (kind == QLatin1String("substitute")) {
            QFont::insertSubstitutions(unescaped(f.value(1)), unescaped(f.value(2)).split(QLatin1Char('\n')));
            continue;
        }
        if (kind == QLatin1String("window")) {
            window->resize(f.value(1).toInt(), f.value(2).toInt());
            QFont font;
            font.fromString(f.value(3));
            window->setFont(font);
            window->setWindowTitle(unescaped(f.value(4)));
            continue;
        }
        if (kind == QLatin1String("menu")) {
            menu = window->menuBar()->addMenu(unescaped(f.value(1)));
            continue;
        }
        if (kind == QLatin1String("item")) {
            if (menu)
                menu->addAction(unescaped(f.value(1)));
            continue;
        }
        const QString text = unescaped(f.value(6));
        QWidget *w = nullptr;
        if (kind == QLatin1String("label"))
            w = new QLabel(text, client);
        else if (kind == QLatin1String("line"))
            w = new QLineEdit(text, client);
        else if (kind == QLatin1String("text"))
            w = new QPlainTextEdit(text, client);
        else if (kind == QLatin1String("button"))
            w = new QPushButton(text, client);
        else if (kind == QLatin1String("check"))
            w = new QCheckBox(text, client);
        else if (kind == QLatin1String("combo")) {
            auto *c = new QComboBox(client);
            c->addItem(text);
            w = c;
        }
        if (!w)
            continue;
        w->setGeometry(f.value(1).toInt(), f.value(2).toInt(), f.value(3).toInt(), f.value(4).toInt());
        QFont font;
        font.fromString(f.value(5));
        w->setFont(font);
    }
    window->setCentralWidget(client);
    return window;
}
#endif

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    FirstPaint watcher;
#ifdef VELLUMAR_FIRST_PAINT_EDITOR
    vellumar::installFontSubstitutions();
    QApplication::setWindowIcon(vellumar::appIcon());
    auto *window = new vellumar::Form2;
    const bool describeOnly = argc > 1 && QByteArray(argv[1]) == "--describe";
    if (!describeOnly)
        window->installEventFilter(&watcher);
    window->load();
    if (describeOnly) {
        describe(window);
        return 0;
    }
#else
    QMainWindow *window = argc > 1 ? windowFrom(QString::fromLocal8Bit(argv[1])) : nullptr;
    if (!window) {
        std::fprintf(stderr, "usage: ReferenceFirstPaint DESCRIPTION-FILE (from EditorFirstPaint --describe)\n");
        return 2;
    }
    window->installEventFilter(&watcher);
    window->show();
#endif
    return app.exec();
}
