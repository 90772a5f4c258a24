#pragma once
// The window of an auto-posting run: the chosen rows (number, service, title) with the
// state of each (待機, 実行中 with its step, 投稿済み, スキップ, 失敗 with the reason, 投稿済みかも
// with what to check), an
// overall bar, the elapsed time and "自動投稿停止", which stops the run at its next wait.
// The launcher runs the auto-poster and feeds this window through an AutoPostListener.
#include "compose/AutoPoster.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace vellumar {

class ElapsedLabel;

class AutoPostWindow : public QWidget {
    Q_OBJECT
public:
    explicit AutoPostWindow(QWidget *parent = nullptr);

    // The listener that shows a run here; the window must outlive the run.
    AutoPostListener listener();
    // The run has ended: the summary (or why it could not start) under the table.
    void finish(const QString &summary);

Q_SIGNALS:
    void stopRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The words for a row's state, as the table shows them.
    static QString stateText(const AutoPostRow &row);
    void showRows(const QList<AutoPostRow> &rows);
    void showRow(int index, const AutoPostRow &row);

    QTableWidget *m_table = nullptr;
    QProgressBar *m_bar = nullptr;
    ElapsedLabel *m_elapsed = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_stop = nullptr;
    QStringList m_warnings;
    QList<RowState> m_states;
    bool m_running = true;
};

} // namespace vellumar
