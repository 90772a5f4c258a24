#include "shell/AutoPostWindow.h"

#include "shell/AppIcon.h"
#include "shell/ElapsedLabel.h"
#include "shell/ShellFonts.h"

#include <QCloseEvent>
#include <algorithm>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vellumar {
namespace {


bool isDone(RowState state) { return state != RowState::Waiting && state != RowState::Running; }

} // namespace

QString AutoPostWindow::stateText(const AutoPostRow &row)
{
    switch (row.state) {
    case RowState::Waiting: return QCoreApplication::translate("AutoPostWindow", "Waiting");
    case RowState::Running:
        return row.detail.isEmpty() ? QCoreApplication::translate("AutoPostWindow", "Running") : QCoreApplication::translate("AutoPostWindow", "Running: %1").arg(row.detail);
    case RowState::Published:
        return row.detail.isEmpty() ? QCoreApplication::translate("AutoPostWindow", "Published") : QCoreApplication::translate("AutoPostWindow", "Published %1").arg(row.detail);
    case RowState::Composed: return QCoreApplication::translate("AutoPostWindow", "Composed (nothing posted)");
    case RowState::Skipped: return QCoreApplication::translate("AutoPostWindow", "Skipped");
    case RowState::Failed: return QCoreApplication::translate("AutoPostWindow", "Failed: %1").arg(row.detail);
    case RowState::Stopped:
        return row.detail.isEmpty() ? QCoreApplication::translate("AutoPostWindow", "Stopped")
                                    : QCoreApplication::translate("AutoPostWindow", "Stopped: %1").arg(row.detail);
    case RowState::Uncertain: return QCoreApplication::translate("AutoPostWindow", "May have been posted: %1").arg(row.detail);
    }
    return QString();
}

AutoPostWindow::AutoPostWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("AutoPostWindow"));
    setWindowTitle(QCoreApplication::translate("AutoPostWindow", "Auto-posting - Vellumar"));
    setWindowIcon(appIcon());
    setFont(windowFont());
    resize(640, 360);

    m_table = new QTableWidget(0, 4, this);
    m_table->setObjectName(QStringLiteral("rows"));
    m_table->setHorizontalHeaderLabels({QCoreApplication::translate("AutoPostWindow", "Row"), QCoreApplication::translate("AutoPostWindow", "Service"), QCoreApplication::translate("AutoPostWindow", "Title"), QCoreApplication::translate("AutoPostWindow", "State")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setWordWrap(false);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(2, 200);

    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("overall"));
    m_bar->setRange(0, 1);
    m_bar->setValue(0);
    m_elapsed = new ElapsedLabel(
        [](qint64 s) {
            return QCoreApplication::translate("AutoPostWindow", "Elapsed %1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
        },
        500, this);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_stop = new QPushButton(QStringLiteral("自動投稿停止"), this);
    m_stop->setObjectName(QStringLiteral("stop"));
    connect(m_stop, &QPushButton::clicked, this, &AutoPostWindow::stopRequested);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_bar, 1);
    bottom->addWidget(m_elapsed);
    bottom->addWidget(m_stop);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addLayout(bottom);
    layout->addWidget(m_status);
}

AutoPostListener AutoPostWindow::listener()
{
    AutoPostListener l;
    l.rowsChosen = [this](const QList<AutoPostRow> &rows) { showRows(rows); };
    l.rowChanged = [this](int index, const AutoPostRow &row) { showRow(index, row); };
    l.warning = [this](const QString &message) {
        m_warnings << message;
        m_status->setText(m_warnings.join(QLatin1Char('\n')));
    };
    return l;
}

void AutoPostWindow::showRows(const QList<AutoPostRow> &rows)
{
    m_table->setRowCount(int(rows.size()));
    m_states = QList<RowState>(rows.size(), RowState::Waiting);
    for (int i = 0; i < rows.size(); ++i) {
        const AutoPostRow &row = rows.at(i);
        auto *number = new QTableWidgetItem(QString::number(row.number));
        number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(i, 0, number);
        m_table->setItem(i, 1, new QTableWidgetItem(row.service));
        m_table->setItem(i, 2, new QTableWidgetItem(row.title));
        m_table->setItem(i, 3, new QTableWidgetItem);
        showRow(i, row);
    }
    m_bar->setRange(0, qMax(1, int(rows.size())));
    m_bar->setValue(0);
}

void AutoPostWindow::showRow(int index, const AutoPostRow &row)
{
    QTableWidgetItem *state = m_table->item(index, 3);
    if (!state)
        return;
    const QString text = stateText(row);
    state->setText(text.section(QLatin1Char('\n'), 0, 0)); // the first line; all of it as tip
    state->setToolTip(text);
    if (row.state == RowState::Running)
        m_table->scrollToItem(state);
    if (index < m_states.size())
        m_states[index] = row.state;
    m_bar->setValue(int(std::count_if(m_states.begin(), m_states.end(), isDone)));
    m_elapsed->refresh();
}

void AutoPostWindow::finish(const QString &summary)
{
    m_running = false;
    m_elapsed->stop();
    m_stop->setEnabled(false);
    QStringList lines = m_warnings;
    lines << summary;
    m_status->setText(lines.join(QLatin1Char('\n')));
}

void AutoPostWindow::closeEvent(QCloseEvent *event)
{
    // Closing the window during a run stops it at its next wait.
    if (m_running)
        Q_EMIT stopRequested();
    event->accept();
}

} // namespace vellumar
