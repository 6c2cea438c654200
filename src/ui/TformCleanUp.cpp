/*
 * Builds the frameless, always-on-top navy notice with two bold yellow centred lines, and places
 * it on each showing relative to the main window. ShowCleanUpNotice toggles the global
 * formCleanUp's visibility and does nothing while that pointer is null.
 */
#include "ui/TformCleanUp.h"

#include "facade/UiFacade.h"
#include "ui/QtDialogs.h"

#include <QLabel>
#include <QVBoxLayout>

TformCleanUp* formCleanUp = nullptr;

TformCleanUp::TformCleanUp(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), mainWindow_(mainWindow) {
    setObjectName("formCleanUp");
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor("navy"));
    colours.setColor(QPalette::WindowText, QColor("yellow"));
    setPalette(colours);

    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    for (const char* line : {"Please wait while Parvane cleans up", "after the aborted transfer..."}) {
        auto* label = new QLabel(line, this);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    layout->addStretch();
}

void TformCleanUp::showEvent(QShowEvent* event) {
    if (mainWindow_ != nullptr) {
        const QRect main = mainWindow_->frameGeometry();
        // Centres the notice horizontally on the main window's frame. With a frame at left 100 and
        // 800 wide, x = 100 + 400 - 152 = 348, since 305/2 truncates to 152. y is the frame's top
        // plus 250.
        move(main.left() + main.width() / 2 - width() / 2, main.top() + kOffsetBelowTop);
    }
    QWidget::showEvent(event);
}

void QtDialogs::ShowCleanUpNotice(bool shown) {
    if (formCleanUp)
        formCleanUp->setVisible(shown);
}
