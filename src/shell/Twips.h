#pragma once
// The old forms measured in twips; the windows here measure in device-independent
// pixels at 96 dpi, that is 15 twips per pixel.
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

namespace vellumar {

constexpr int twipsToPixels(int twips) { return (twips * 2 + 15) / 30; } // rounded

inline QPoint twipsPoint(int left, int top) { return {twipsToPixels(left), twipsToPixels(top)}; }
inline QSize twipsSize(int width, int height) { return {twipsToPixels(width), twipsToPixels(height)}; }
inline QRect twipsRect(int left, int top, int width, int height)
{
    return {twipsPoint(left, top), twipsSize(width, height)};
}

// Keeps a top-level window at a fixed outer size (frame included), not resizable, and
// optionally with its frame at a given position. The frame is known only once the
// window manager has framed the window, so size and position are set again whenever
// the frame turns out to differ from what they were worked out with.
class OuterGeometry : public QObject {
public:
    OuterGeometry(QWidget *window, QSize outerSize, std::optional<QPoint> outerPosition = std::nullopt);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();

    QWidget *m_window;
    QSize m_outerSize;
    std::optional<QPoint> m_outerPosition;
    std::optional<QMargins> m_frameUsed;
};

} // namespace vellumar
