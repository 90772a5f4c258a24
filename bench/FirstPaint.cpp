// The two windows of the editor-start benchmark: built as EditorFirstPaint (the editor,
// started as main.cpp starts the program) and as EmptyWindowFirstPaint (an empty Qt
// Widgets window of the editor's size, with Qt Widgets alone). Each prints
// "painted <peak KiB>" at its window's first paint and ends.
#include <QApplication>
#include <QEvent>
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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    FirstPaint watcher;
#ifdef VELLUMAR_FIRST_PAINT_EDITOR
    vellumar::installFontSubstitutions();
    QApplication::setWindowIcon(vellumar::appIcon());
    auto *window = new vellumar::Form2;
    window->installEventFilter(&watcher);
    window->load();
#else
    auto *window = new QWidget;
    window->resize(600, 607);
    window->installEventFilter(&watcher);
    window->show();
#endif
    return app.exec();
}
