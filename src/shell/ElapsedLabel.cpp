#include "shell/ElapsedLabel.h"

namespace vellumar {

ElapsedLabel::ElapsedLabel(std::function<QString(qint64 seconds)> words, int tickMs, QWidget *parent)
    : QLabel(parent), m_words(std::move(words))
{
    setObjectName(QStringLiteral("elapsed"));
    m_started.start();
    m_tick.setInterval(tickMs);
    connect(&m_tick, &QTimer::timeout, this, &ElapsedLabel::refresh);
    m_tick.start();
    refresh();
}

void ElapsedLabel::refresh()
{
    setText(m_words(m_started.elapsed() / 1000));
}

void ElapsedLabel::restart()
{
    m_started.start();
    m_tick.start();
    refresh();
}

void ElapsedLabel::stop()
{
    m_tick.stop();
    refresh();
}

} // namespace vellumar
