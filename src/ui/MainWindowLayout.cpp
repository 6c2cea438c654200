/*
 * Builds the main window's widget tree: a horizontal splitter with the local pane on the left and,
 * on the right, a connection header above the remote pane. The remote pane's upper part is a tab
 * widget holding the server log page and the server folders page, each with Toggle and Hide
 * buttons wired to the window. The status bar gets two text panels. session_ and iconCache_ must
 * exist before this runs, since both panes are built over them. The member pointers set here are
 * what the menu and layout-store code use afterwards.
 */
#include "local/LocalPane.h"
#include "model/FileListView.h"
#include "model/PaneLayout.h"
#include "remote/RemotePane.h"
#include "ui/TFormFTP.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSizePolicy>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

void TFormFTP::BuildLayout() {
    SplitterMain = new QSplitter(Qt::Horizontal, this);
    SplitterMain->setObjectName("SplitterMain");
    // The splitter's object name also forms its settings key, "SplitterMainSizes".
    setCentralWidget(SplitterMain);

    // Left: the local pane, its folder tree above its list.
    local_ = new LocalPane(*session_, *iconCache_, SplitterMain);

    // Right: header above the remote pane, whose split puts the log/tree pages above its list.
    auto* remoteSide = new QWidget(SplitterMain);
    auto* remoteColumn = TightColumn(remoteSide);
    lblRemoteHeader = new QLabel(remoteSide);  // the text comes with the connection state
    lblRemoteHeader->setObjectName("lblRemoteHeader");
    lblRemoteHeader->setMargin(3);
    QFont headerFont = lblRemoteHeader->font();
    headerFont.setBold(true);
    lblRemoteHeader->setFont(headerFont);
    lblRemoteHeader->setAutoFillBackground(true);
    // Highlight colours from the palette mark the header like a selected row and follow the
    // desktop theme.
    lblRemoteHeader->setBackgroundRole(QPalette::Highlight);
    lblRemoteHeader->setForegroundRole(QPalette::HighlightedText);

    remote_ = new RemotePane(*session_, *iconCache_, remoteSide);

    nbRemote = new QTabWidget(remoteSide);
    nbRemote->setObjectName("nbRemote");
    nbRemote->setDocumentMode(true);
    nbRemote->setTabPosition(QTabWidget::South);

    // Shared by both pages: the stretch pushes Toggle and Hide to the right end of the row, after
    // any buttons already in it.
    const auto paneButtons = [this](QWidget* page, QHBoxLayout* row) {
        auto* toggle = new QPushButton("Toggle pane", page);
        toggle->setToolTip("Switch between the server log and the server folders");
        connect(toggle, &QPushButton::clicked, this, &TFormFTP::TogglePane);
        auto* hide = new QPushButton("Hide pane", page);
        hide->setToolTip("Hide this pane");
        connect(hide, &QPushButton::clicked, this, &TFormFTP::HidePane);
        row->addStretch();
        row->addWidget(toggle);
        row->addWidget(hide);
    };

    pageLog = new QWidget(nbRemote);
    pageLog->setObjectName("pageLog");
    auto* logColumn = TightColumn(pageLog);
    memoLog = new QPlainTextEdit(pageLog);
    memoLog->setObjectName("memoLog");
    memoLog->setReadOnly(true);
    // Lines are not wrapped; long ones scroll sideways.
    memoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));  // the desktop's fixed-width font
    auto* logButtons = TightRow();
    btnClearLog = new QPushButton("Clear", pageLog);
    btnClearLog->setObjectName("btnClearLog");
    btnClearLog->setToolTip("Clear the log pane");
    btnSaveLog = new QPushButton("Save", pageLog);
    btnSaveLog->setObjectName("btnSaveLog");
    btnSaveLog->setToolTip("Save the log pane to a file");
    logButtons->addWidget(btnClearLog);
    logButtons->addWidget(btnSaveLog);
    paneButtons(pageLog, logButtons);
    logColumn->addWidget(memoLog, 1);
    logColumn->addLayout(logButtons);

    pageTree = new QWidget(nbRemote);
    pageTree->setObjectName("pageTree");
    auto* treeColumn = TightColumn(pageTree);
    auto* treeButtons = TightRow();
    paneButtons(pageTree, treeButtons);
    // addWidget moves the remote pane's folder tree into this page.
    treeColumn->addWidget(&remote_->FolderTree(), 1);
    treeColumn->addLayout(treeButtons);

    nbRemote->addTab(pageLog, "Server log");
    nbRemote->addTab(pageTree, "Server folders");

    remote_->SetUpperPane(nbRemote);

    remoteColumn->addWidget(lblRemoteHeader);
    remoteColumn->addWidget(remote_, 1);
    SplitterMain->setStretchFactor(0, 1);
    // Equal stretch factors share any extra width evenly between the local side and the remote
    // side.
    SplitterMain->setStretchFactor(1, 1);

    for (int panel = 0; panel < 2; ++panel) {
        statusPanels_[panel] = new QLabel(statusBar());
        statusPanels_[panel]->setObjectName(QString("statusPanel%1").arg(panel));
        // A long text is cut rather than keeping the window from getting narrower.
        statusPanels_[panel]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    // The first panel grows up to the width each resize allows it; the second takes the rest.
    statusBar()->addWidget(statusPanels_[0], 1);
    statusBar()->addWidget(statusPanels_[1]);
    // The second panel starts as "Disconnected"; the first stays empty until text is set.
    statusPanels_[1]->setText("Disconnected");
}
