/*
 * Builds the connection-list pop-up and sizes it to its content. The constructor fills a sorted
 * list from the connection store, gives every row the same height, selects the first row and takes
 * the window height from ConnectionListHeight. Double-click, the Connect button and the menu's
 * Connect close with Accepted, and the menu's Edit closes with EditResult. SelectedName then reads
 * the current row.
 */
#include "ui/TformConnect.h"

#include "config/ConnectionDetails.h"

#include <QAction>
#include <QCursor>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

int ConnectionListHeight(int names, int itemHeight, int panelHeight, int screenHeight) {
    // Each row counts one pixel more than itemHeight, plus the panel and 27 pixels of frame. For
    // example, 5 names of 20 pixels with a 40-pixel panel give 105 + 40 + 27 = 172, which is
    // raised to 200. On a 1080-pixel screen the cap is 540.
    return std::min(screenHeight / 2, std::max(200, names * (itemHeight + 1) + panelHeight + 27));
}

TformConnect::TformConnect(QWidget* owner, int fontSize) : QDialog(owner) {
    setObjectName("formConnect");
    setWindowTitle("Connection List");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont listFont = font();
    listFont.setPointSize(fontSize);

    lbList = new QListWidget;
    lbList->setObjectName("lbList");
    lbList->setFont(listFont);
    lbList->setSortingEnabled(true);
    lbList->setToolTip("Select site to connect to");
    // Mouse tracking is what makes itemEntered fire as the pointer moves over rows without a
    // button pressed.
    lbList->setMouseTracking(true);
    lbList->setContextMenuPolicy(Qt::ActionsContextMenu);
    pnButtons = new QWidget;
    btnConnect = new QPushButton("&Connect");
    btnConnect->setObjectName("btnConnect");
    btnConnect->setDefault(true);
    btnCancel = new QPushButton("&Cancel");
    btnCancel->setObjectName("btnCancel");
    auto* buttons = new QHBoxLayout(pnButtons);
    buttons->addStretch();
    buttons->addWidget(btnConnect);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbList, 1);
    layout->addWidget(pnButtons);

    auto* editAction = new QAction("Edit", lbList);
    auto* connectAction = new QAction("Connect", lbList);
    lbList->addAction(editAction);
    lbList->addAction(connectAction);

    for (const std::string& name : ListConnections())
        lbList->addItem(QString::fromStdString(name));
    // Adds four pixels of padding to the font's line height. The same value feeds the window
    // height below, so the estimate matches the real rows.
    const int itemHeight = QFontMetrics(listFont).height() + 4;
    for (int row = 0; row < lbList->count(); ++row)
        lbList->item(row)->setSizeHint(QSize(0, itemHeight));
    if (lbList->count() > 0)
        lbList->setCurrentRow(0);
    // With an empty store Connect starts disabled, since there is nothing to connect to.
    btnConnect->setEnabled(lbList->count() > 0);
    // The owner's screen is used when there is one, so the cap is half of the screen the list
    // opens over.
    const QScreen* screen = owner != nullptr ? owner->screen() : this->screen();
    resize(width(), ConnectionListHeight(lbList->count(), itemHeight, pnButtons->sizeHint().height(),
                                         screen->availableGeometry().height()));

    const auto updateActions = [this, editAction, connectAction] {
        const bool selected = lbList->currentItem() != nullptr;
        editAction->setEnabled(selected);
        connectAction->setEnabled(selected);
    };
    updateActions();
    connect(lbList, &QListWidget::currentRowChanged, this, updateActions);
    connect(lbList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(connectAction, &QAction::triggered, this, &QDialog::accept);
    connect(editAction, &QAction::triggered, this, [this] { done(EditResult); });
    connect(btnConnect, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Hovering a row shows its stored comment after the name as a tooltip. A row without a comment
    // hides any tooltip left from another row.
    connect(lbList, &QListWidget::itemEntered, this, [](QListWidgetItem* item) {
        const std::string comment = ConnectionComment(item->text().toStdString());
        if (comment.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(QCursor::pos(), item->text() + ": " + QString::fromStdString(comment));
    });
}

std::string TformConnect::SelectedName() const {
    const QListWidgetItem* item = lbList->currentItem();
    return item == nullptr ? std::string() : item->text().toStdString();
}
