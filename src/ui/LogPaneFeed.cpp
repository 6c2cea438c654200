/*
 * Queues lines and appends them to the pane as one block from a zero-delay timer; Clear empties
 * both the queue and the pane.
 */
#include "ui/LogPaneFeed.h"

#include <QPlainTextEdit>
#include <QTimer>

LogPaneFeed::LogPaneFeed(QPlainTextEdit* pane) : QObject(pane), pane_(pane) {}

void LogPaneFeed::Add(const QString& line) {
    // Only the first line of a batch schedules the flush, so a burst of lines costs one timer.
    if (pending_.isEmpty())
        QTimer::singleShot(0, this, &LogPaneFeed::Flush);
    pending_.append(line);
}

void LogPaneFeed::Clear() {
    pending_.clear();
    pane_->clear();
}

void LogPaneFeed::Flush() {
    if (pending_.isEmpty())
        return;
    pane_->appendPlainText(pending_.join(QLatin1Char('\n')));
    pending_.clear();
}
