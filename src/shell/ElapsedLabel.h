#pragma once
// A label that shows how long a window's run has taken: started when it is made, shown
// anew on every tick (and on refresh()) in the words the owner chooses, until stop().
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

#include <functional>

namespace vellumar {

class ElapsedLabel : public QLabel {
public:
    // words: the text for a whole number of elapsed seconds; tickMs: how often it is shown.
    ElapsedLabel(std::function<QString(qint64 seconds)> words, int tickMs, QWidget *parent);

    // Shows the elapsed time now.
    void refresh();
    // Ends the ticking and shows the time once more.
    void stop();
    // Starts counting again from 0 and ticking.
    void restart();

private:
    std::function<QString(qint64)> m_words;
    QElapsedTimer m_started;
    QTimer m_tick;
};

} // namespace vellumar
