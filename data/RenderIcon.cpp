// Writes the program's drawn icon as PNG files of the hicolor theme's sizes, for
// `cmake --install`: RenderIcon <folder> writes <folder>/<N>x<N>/apps/vellumar.png.
#include "shell/AppIcon.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen"); // no display is needed to draw
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: RenderIcon <folder>\n");
        return 2;
    }
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        if (!QDir().mkpath(folder) || !vellumar::appIconPixmap(size).save(folder + QStringLiteral("/vellumar.png"))) {
            std::fprintf(stderr, "RenderIcon: could not write %s/vellumar.png\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
