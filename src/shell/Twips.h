#pragma once
// The old forms measured in twips; the windows here measure in device-independent
// pixels at 96 dpi, that is 15 twips per pixel.
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace vellumar {

constexpr int twipsToPixels(int twips) { return (twips * 2 + 15) / 30; } // rounded

inline QPoint twipsPoint(int left, int top) { return {twipsToPixels(left), twipsToPixels(top)}; }
inline QSize twipsSize(int width, int height) { return {twipsToPixels(width), twipsToPixels(height)}; }
inline QRect twipsRect(int left, int top, int width, int height)
{
    return {twipsPoint(left, top), twipsSize(width, height)};
}

// Keeps a top-level window at a fixed outer size (frame included) and not resizable.
// The frame is known only once the window manager has framed the window, so the client
// size is worked out again whenever the window is shown, moved or resized.
class FixedOuterSize : public QObject {
public:
    FixedOuterSize(QWidget *window, QSize outer);
    void apply();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QSize m_outer;
};

} // namespace vellumar
