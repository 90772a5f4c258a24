#pragma once
// The window of an auto-posting run. It opens on the saved rows (showChoices): each with
// its title, service, category and last result from the journal (投稿済み with the date,
// 失敗 with the reason, 未投稿; identical rows marked), a tick to choose it (unposted rows
// ticked), how to post them (公開 / 下書き / 予約 from a first date at an interval),
// 「行を削除」 for the ticked rows and 「自動投稿実行」 to start on them. During the run:
// the chosen rows (number, service, title) with the state of each (待機, 実行中 with its
// step, 投稿済み, スキップ, 失敗 with the reason, 投稿済みかも with what to check), an
// overall bar, the elapsed time and "自動投稿停止", which stops the run at its next wait.
// The launcher runs the auto-poster and feeds this window through an AutoPostListener.
#include "compose/AutoPoster.h"
#include "compose/SavedRowList.h"

#include <QWidget>

class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QWidget;

namespace vellumar {

class ElapsedLabel;

class AutoPostWindow : public QWidget {
    Q_OBJECT
public:
    explicit AutoPostWindow(QWidget *parent = nullptr);

    // Lists the saved rows to choose from, before a run.
    void showChoices(const QList<SavedRowSummary> &rows);
    // The ticked rows' numbers, in file order.
    QList<int> tickedRows() const;
    // The run the choices ask for: the ticked rows and how to post them. Throws
    // InputError naming the box when the interval cannot be read.
    AutoPostOptions chosenOptions() const;
    // The run has started: the choices can no longer be changed.
    void startRun();
    // The run was refused before its first row: the rows and choices are shown again.
    void backToChoices();

    // The listener that shows a run here; the window must outlive the run.
    AutoPostListener listener();
    // The run has ended: the summary (or why it could not start) under the table.
    void finish(const QString &summary);

Q_SIGNALS:
    void stopRequested();
    void startRequested();
    void deleteRequested(const QList<int> &rows);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The words for a row's state, as the table shows them.
    static QString stateText(const AutoPostRow &row);
    // The words for a saved row's last result, with the row it repeats.
    static QString lastResultText(const SavedRowSummary &row);
    QWidget *buildChoices();
    void showRows(const QList<AutoPostRow> &rows);
    void showRow(int index, const AutoPostRow &row);

    QTableWidget *m_table = nullptr;
    QProgressBar *m_bar = nullptr;
    ElapsedLabel *m_elapsed = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_stop = nullptr;
    QWidget *m_choices = nullptr; // shown before a run
    QRadioButton *m_publish = nullptr, *m_draft = nullptr, *m_schedule = nullptr;
    QDateTimeEdit *m_first = nullptr;
    QLineEdit *m_every = nullptr;
    QPushButton *m_start = nullptr, *m_delete = nullptr;
    QStringList m_warnings;
    QList<RowState> m_states;
    bool m_running = true;
};

} // namespace vellumar
