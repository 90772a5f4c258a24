#include "shell/AutoPostWindow.h"

#include "shell/AppIcon.h"
#include "shell/ElapsedLabel.h"
#include "shell/ShellFonts.h"

#include "compose/ScheduleText.h"
#include "platform/Errors.h"

#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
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

    m_table = new QTableWidget(0, 5, this);
    m_table->setObjectName(QStringLiteral("rows"));
    m_table->setHorizontalHeaderLabels({QCoreApplication::translate("AutoPostWindow", "Row"), QCoreApplication::translate("AutoPostWindow", "Service"), QCoreApplication::translate("AutoPostWindow", "Title"), QCoreApplication::translate("AutoPostWindow", "State"),
                                        QCoreApplication::translate("AutoPostWindow", "Category")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setWordWrap(false);
    // The row column holds a five-digit row number whatever rows are on screen (sizing to
    // the contents measures only the first of many thousand rows).
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    m_table->setColumnWidth(0, qMax(m_table->horizontalHeader()->sectionSizeHint(0),
                                    m_table->fontMetrics().horizontalAdvance(QStringLiteral("99999")) + 16));
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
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
    m_choices = buildChoices();
    m_choices->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_choices);
    layout->addLayout(bottom);
    layout->addWidget(m_status);
}

QWidget *AutoPostWindow::buildChoices()
{
    auto *box = new QGroupBox(QCoreApplication::translate("AutoPostWindow", "How to post the ticked rows"), this);
    box->setObjectName(QStringLiteral("choices"));
    m_publish = new QRadioButton(QStringLiteral("公開"), box);
    m_publish->setObjectName(QStringLiteral("publish"));
    m_publish->setChecked(true);
    m_draft = new QRadioButton(QStringLiteral("下書き"), box);
    m_draft->setObjectName(QStringLiteral("draft"));
    m_schedule = new QRadioButton(QStringLiteral("予約"), box);
    m_schedule->setObjectName(QStringLiteral("schedule"));
    m_first = new QDateTimeEdit(QDateTime(QDate::currentDate().addDays(1), QTime(7, 0)), box);
    m_first->setObjectName(QStringLiteral("first"));
    m_first->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    m_first->setCalendarPopup(true);
    m_every = new QLineEdit(QStringLiteral("1d"), box);
    m_every->setObjectName(QStringLiteral("every"));
    m_every->setToolTip(QCoreApplication::translate("AutoPostWindow", "The time between two rows: 1d, 12h, 90m."));
    m_every->setMaximumWidth(80);
    m_delete = new QPushButton(QStringLiteral("行を削除"), box);
    m_delete->setObjectName(QStringLiteral("delete"));
    m_start = new QPushButton(QStringLiteral("自動投稿実行"), box);
    m_start->setObjectName(QStringLiteral("start"));
    const auto scheduleOn = [this] {
        m_first->setEnabled(m_schedule->isChecked());
        m_every->setEnabled(m_schedule->isChecked());
    };
    connect(m_schedule, &QRadioButton::toggled, this, scheduleOn);
    scheduleOn();
    connect(m_delete, &QPushButton::clicked, this, [this] {
        if (!tickedRows().isEmpty())
            Q_EMIT deleteRequested(tickedRows());
    });
    connect(m_start, &QPushButton::clicked, this, &AutoPostWindow::startRequested);

    auto *row = new QHBoxLayout(box);
    for (QWidget *w : std::initializer_list<QWidget *>{m_publish, m_draft, m_schedule, m_first})
        row->addWidget(w);
    row->addWidget(new QLabel(QCoreApplication::translate("AutoPostWindow", "every"), box));
    row->addWidget(m_every);
    row->addStretch(1);
    row->addWidget(m_delete);
    row->addWidget(m_start);
    return box;
}

QString AutoPostWindow::lastResultText(const SavedRowSummary &row)
{
    if (row.itemCount != 9)
        return QCoreApplication::translate("AutoPostWindow", "Not a row: the line has %1 of the 9 fields").arg(row.itemCount);
    QString text;
    if (row.lastResult == QLatin1String("published"))
        text = QCoreApplication::translate("AutoPostWindow", "Published %1").arg(row.lastTime.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    else if (row.lastResult == QLatin1String("failed"))
        text = QCoreApplication::translate("AutoPostWindow", "Failed: %1").arg(row.lastError);
    else if (row.lastResult.isEmpty())
        text = QCoreApplication::translate("AutoPostWindow", "Not posted");
    else if (row.lastResult == QLatin1String("uncertain"))
        text = QCoreApplication::translate("AutoPostWindow", "May have been posted: %1").arg(row.lastError);
    else
        text = QCoreApplication::translate("AutoPostWindow", "Not posted (last run: %1)").arg(row.lastError.isEmpty() ? row.lastResult : row.lastError);
    if (row.sameAs > 0)
        text += QLatin1Char(' ') + QCoreApplication::translate("AutoPostWindow", "(same as row %1)").arg(row.sameAs);
    return text;
}

void AutoPostWindow::showChoices(const QList<SavedRowSummary> &rows)
{
    m_table->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const SavedRowSummary &row = rows.at(i);
        auto *number = new QTableWidgetItem(QString::number(row.number));
        number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        number->setFlags(number->flags() | Qt::ItemIsUserCheckable);
        // Rows not yet posted are ticked (one that may be on the blog is not); a line that
        // is no row cannot be.
        number->setCheckState(row.lastResult == QLatin1String("published") || row.lastResult == QLatin1String("uncertain") || row.itemCount != 9
                                  ? Qt::Unchecked
                                  : Qt::Checked);
        if (row.itemCount != 9)
            number->setFlags(number->flags() & ~(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled));
        number->setData(Qt::UserRole, row.number);
        m_table->setItem(i, 0, number);
        m_table->setItem(i, 1, new QTableWidgetItem(row.service));
        m_table->setItem(i, 2, new QTableWidgetItem(row.title));
        const QString last = lastResultText(row);
        auto *state = new QTableWidgetItem(last.section(QLatin1Char('\n'), 0, 0));
        state->setToolTip(last);
        m_table->setItem(i, 3, state);
        m_table->setItem(i, 4, new QTableWidgetItem(row.category));
    }
    m_choices->show();
    m_stop->setEnabled(false);
    m_running = false;
    m_elapsed->stop();
}

QList<int> AutoPostWindow::tickedRows() const
{
    QList<int> rows;
    for (int i = 0; i < m_table->rowCount(); ++i) {
        const QTableWidgetItem *item = m_table->item(i, 0);
        if (item && (item->flags() & Qt::ItemIsUserCheckable) && item->checkState() == Qt::Checked)
            rows << item->data(Qt::UserRole).toInt();
    }
    return rows;
}

AutoPostOptions AutoPostWindow::chosenOptions() const
{
    AutoPostOptions options;
    options.rows = tickedRows();
    if (m_draft->isChecked())
        options.post.status = PostStatus::Draft;
    if (m_schedule->isChecked()) {
        options.post.status = PostStatus::Scheduled;
        options.post.scheduledAt = m_first->dateTime();
        try {
            options.everySeconds = parseDuration(m_every->text());
        } catch (const InputError &) {
            throw InputError(QCoreApplication::translate("AutoPostWindow", "The interval \"%1\" cannot be read: write days, hours or minutes such as 1d, 12h or 90m.")
                                 .arg(m_every->text()));
        }
    }
    return options;
}

void AutoPostWindow::startRun()
{
    m_choices->setEnabled(false);
    m_choices->hide();
    m_running = true;
    m_stop->setEnabled(true);
    m_elapsed->restart();
}

void AutoPostWindow::backToChoices()
{
    m_choices->setEnabled(true);
    m_choices->show();
    m_running = false;
    m_stop->setEnabled(false);
    m_elapsed->stop();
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
