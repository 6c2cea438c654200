#include "ui/TformCleanUp.h"

#include <QLabel>
#include <QVBoxLayout>

TformCleanUp::TformCleanUp(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), mainWindow_(mainWindow) {
    setObjectName("formCleanUp");
    setFixedSize(305, 99);
    setAutoFillBackground(true);
    setStyleSheet("TformCleanUp { background: navy; } QLabel { color: yellow; font-weight: bold; }");
    auto* layout = new QVBoxLayout(this);
    for (const char* line : {"Please wait while Parvane cleans up", "after the aborted transfer..."}) {
        auto* label = new QLabel(line, this);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
}

void TformCleanUp::showEvent(QShowEvent* event) {
    if (mainWindow_) {
        const QRect main = mainWindow_->frameGeometry();
        move(main.left() + main.width() / 2 - width() / 2, main.top() + 250);
    }
    QWidget::showEvent(event);
}
