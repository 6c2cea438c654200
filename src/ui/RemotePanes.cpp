/*
 * Switches the remote pane's upper tab between the server log and the folder tree, and collapses
 * or restores that pane in the right-hand splitter.
 */
#include "ui/TFormFTP.h"

#include "remote/RemotePane.h"

#include <QSplitter>
#include <QTabWidget>

namespace {

// The remote list's share of the right split at or above which the upper pane counts as hidden.
constexpr double kHiddenPaneListShare = 0.98;
constexpr double kRestoredListShare = 0.75;

void RestoreUpperPane(QSplitter* splitter) {
    const QList<int> sizes = splitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    // Before layout both sizes can be zero, and the sizes are then left alone.
    if (total <= 0) return;
    // For example, a total of 400 with a list of 395 (at least 392) counts as hidden and becomes
    // 100 upper and 300 list; a visible pane keeps its sizes.
    if (sizes.value(1) >= kHiddenPaneListShare * total) {
        const int list = static_cast<int>(kRestoredListShare * total);
        splitter->setSizes({total - list, list});
    }
}

}  // namespace

void TFormFTP::ShowServerLog() {
    RestoreUpperPane(&remote_->Splitter());
    nbRemote->setCurrentWidget(pageLog);
}

void TFormFTP::ShowServerFolders() {
    RestoreUpperPane(&remote_->Splitter());
    nbRemote->setCurrentWidget(pageTree);
}

void TFormFTP::TogglePane() {
    nbRemote->setCurrentWidget(nbRemote->currentWidget() == pageLog ? pageTree : pageLog);
}

void TFormFTP::HidePane() {
    QSplitter& split = remote_->Splitter();
    const QList<int> sizes = split.sizes();
    // All the space goes to the list, which is what RestoreUpperPane later detects as hidden.
    split.setSizes({0, sizes.value(0) + sizes.value(1)});
}
