/*
 * Saves and restores the main window's geometry, list column widths, sort orders, filter switch
 * and splitter sizes in the "MainForm" section of the settings store. The window position is kept
 * relative to the available desktop area and fitted back into it on restore. Restore and save work
 * in pairs: RestoreLayout and SaveLayout share key names through ColumnKey and RemoteColumnKey,
 * and the two splitter methods share SplitterKey.
 */
#include "app/DebugLog.h"
#include "config/ConfigStores.h"
#include "local/LocalPane.h"
#include "model/FileListView.h"
#include "remote/RemotePane.h"
#include "transfer/TransferService.h"
#include "ui/TFormFTP.h"
#include "ui/WindowPlacement.h"

#include <QAction>
#include <QGuiApplication>
#include <QAbstractItemModel>
#include <QHeaderView>
#include <QScreen>
#include <QSplitter>
#include <QStringList>
#include <QTreeView>

#include <cstdlib>
#include <stdexcept>

namespace {

const char* const kSection = "MainForm";
constexpr int kLocalColumns = 5;
// Used as the default for missing column keys; getting it back means no width was stored, and the
// list keeps its own width.
constexpr int kKeepBuiltInWidth = 999;

std::string ColumnKey(int column) { return "ColL" + std::to_string(column); }
// The remote list's widths until a connection brings its own.
std::string RemoteColumnKey(int column) { return "ColR" + std::to_string(column); }

// Stored under "<bar name>Sizes" as the pane sizes; a collapsed pane is 0.
std::string SplitterKey(const QSplitter* splitter) { return splitter->objectName().toStdString() + "Sizes"; }

// Turns a failed write into an exception carrying the store's last error, so SaveLayout's try
// block stops at the first failure.
void WriteOrThrow(bool written) {
    if (!written) throw std::runtime_error(SettingsStore().LastError());
}

}  // namespace

void TFormFTP::RestoreLayout() {
    ConfigStore& store = SettingsStore();
    const WindowPlacement stored =
        ParsePosition(store.ReadString(kSection, "Position", "")).value_or(WindowPlacement{});
    const QRect desktop = screen()->availableGeometry();
    // The stored position is relative to the available area's top-left corner. Adding that origin
    // back places the window on the current screen, after FitToDesktop adapts the values to the
    // area's width and height.
    const WindowPlacement fitted = FitToDesktop(stored, desktop.width(), desktop.height());
    setGeometry(desktop.left() + fitted.left, desktop.top() + fitted.top, fitted.width, fitted.height);

    const bool keepSort = KeepSortSetting();
    // Without the keep-sort setting only the local list is reset, to column 1 ascending; the
    // remote list keeps its current order.
    if (!keepSort)
        local_->SetSort(1, false);
    for (int column = 0; column < kLocalColumns; ++column) {
        const int width = store.ReadInteger(kSection, ColumnKey(column), kKeepBuiltInWidth);
        if (width != kKeepBuiltInWidth) local_->List().DetailsView()->setColumnWidth(column, width);
    }
    QTreeView* remoteDetails = remote_->List().DetailsView();
    for (int column = 0; column < remoteDetails->model()->columnCount(); ++column) {
        const int width = store.ReadInteger(kSection, RemoteColumnKey(column), kKeepBuiltInWidth);
        // Unlike the local columns, a stored remote width of 0 or less is ignored too.
        if (width > 0 && width != kKeepBuiltInWidth)
            remoteDetails->setColumnWidth(column, width);
    }
    transfers_->SetFilterOn(store.ReadBool(kSection, "FilterEnabled", false));
    if (keepSort) {
        local_->SetSort(store.ReadInteger(kSection, "LSortCol", 1), store.ReadBool(kSection, "LSortDir", false));
        remote_->SetSort(store.ReadInteger(kSection, "RSortCol", 1), store.ReadBool(kSection, "RSortDir", false));
    }
}

void TFormFTP::SaveLayout() {
    ConfigStore& store = SettingsStore();
    try {
        const QRect desktop = screen()->availableGeometry();
        const QRect frame = geometry();
        WriteOrThrow(store.WriteString(
            kSection, "Position",
            FormatPosition({frame.top() - desktop.top(), frame.left() - desktop.left(), frame.width(), frame.height()})));
        for (int column = 0; column < kLocalColumns; ++column) {
            WriteOrThrow(
                store.WriteInteger(kSection, ColumnKey(column), local_->List().DetailsView()->columnWidth(column)));
        }
        WriteOrThrow(store.WriteBool(kSection, "LSortDir", local_->SortDescending()));
        WriteOrThrow(store.WriteBool(kSection, "RSortDir", remote_->SortDescending()));
        // std::abs stores only the column number, whatever sign SortColumn returns.
        WriteOrThrow(store.WriteInteger(kSection, "LSortCol", std::abs(local_->SortColumn())));
        WriteOrThrow(store.WriteInteger(kSection, "RSortCol", std::abs(remote_->SortColumn())));
    } catch (const std::exception& error) {
        LOG_EXCEPTION(error);
    }
    store.WriteBool(kSection, "FilterEnabled", transfers_->FilterOn());
    const QTreeView* remoteDetails = remote_->List().DetailsView();
    for (int column = 0; column < remoteDetails->model()->columnCount(); ++column) {
        // Hidden remote columns are skipped, leaving their previously stored widths in place.
        if (!remoteDetails->isColumnHidden(column))
            store.WriteInteger(kSection, RemoteColumnKey(column), remoteDetails->columnWidth(column));
    }
}

void TFormFTP::RestoreSplitters() {
    for (QSplitter* splitter : {SplitterMain, &local_->Splitter(), &remote_->Splitter()}) {
        const QStringList parts =
            QString::fromStdString(SettingsStore().ReadString(kSection, SplitterKey(splitter), "")).split(',');
        QList<int> sizes;
        for (const QString& part : parts) {
            bool ok = false;
            const int size = part.trimmed().toInt(&ok);
            // Parsing stops at the first part that is not a non-negative integer; a missing key
            // gives one empty part and so no sizes.
            if (!ok || size < 0) break;
            sizes << size;
        }
        // Sizes are applied only when their count matches the splitter's panes. For example,
        // "250,600" fits a two-pane splitter, while a list that stopped early or belongs to
        // another layout leaves the current sizes.
        if (sizes.size() == splitter->count()) splitter->setSizes(sizes);
    }
}

void TFormFTP::SaveSplitters() {
    for (QSplitter* splitter : {SplitterMain, &local_->Splitter(), &remote_->Splitter()}) {
        QStringList parts;
        for (const int size : splitter->sizes()) parts << QString::number(size);
        SettingsStore().WriteString(kSection, SplitterKey(splitter), parts.join(',').toStdString());
    }
}
