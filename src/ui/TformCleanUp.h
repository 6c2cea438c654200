#pragma once

#include <QWidget>

// The notice shown while the session recovers from an aborted transfer.
class TformCleanUp : public QWidget {
    Q_OBJECT

public:
    explicit TformCleanUp(QWidget* mainWindow);

    static constexpr int kWidth = 305;
    static constexpr int kHeight = 99;
    static constexpr int kOffsetBelowTop = 250;

protected:
    // Every showing places the notice 250 pixels below the main window's top, centred on it.
    void showEvent(QShowEvent* event) override;

private:
    QWidget* mainWindow_;
};

// Created with the main window; the abort recovery shows and hides it.
extern TformCleanUp* formCleanUp;
