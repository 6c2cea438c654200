#pragma once

#include <QWidget>

// Shown while the session recovers after an aborted transfer.
class TformCleanUp : public QWidget {
    Q_OBJECT

public:
    explicit TformCleanUp(QWidget* mainWindow);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* mainWindow_;
};
