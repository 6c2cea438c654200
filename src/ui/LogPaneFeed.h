#pragma once

#include <QObject>
#include <QStringList>

class QPlainTextEdit;

// Carries the server log's lines into its pane. Lines that come during one pass of the event loop
// go in together on the next: the pane lays itself out on every change, which line by line costs
// more than the small files of a transfer take to move.
class LogPaneFeed : public QObject {
    Q_OBJECT

public:
    explicit LogPaneFeed(QPlainTextEdit* pane);

    void Add(const QString& line);
    void Clear();

private:
    void Flush();

    QPlainTextEdit* pane_;
    QStringList pending_;
};
