// Fills, sorts and formats the visible rows of a remote and a local list of
// 100,000 entries each; prints times and memory per entry.
#include "local/LocalFill.h"
#include "model/DataItem.h"
#include "model/DateTime.h"
#include "model/IconCache.h"
#include "model/ItemListModel.h"
#include "model/ListSort.h"

#include <QApplication>
#include <QTemporaryDir>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr int kEntries = 100000;
constexpr int kVisibleRows = 60;

// Heap bytes in use: unlike the resident size it does not hide memory that the
// previous list gave back and this one reused.
long HeapBytesInUse() { return static_cast<long>(mallinfo2().uordblks); }

long PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What a refill from a listing builds: name, path, type, permissions, owner, size, date.
void FillRemote(CDataItemList& entries) {
    entries.SetCapacity(kEntries + 1);
    CDataItem* parent = entries.AddNew();
    parent->Name = "..";
    parent->Path = "\\pub\\..";
    parent->Flags = CDataItem::ParentFlag;
    for (int i = 0; i < kEntries; ++i) {
        CDataItem* item = entries.AddNew();
        const bool folder = i % 10 == 0;
        item->Name = (folder ? "folder_" : "file_") + std::to_string((i * 7919) % kEntries) + (folder ? "" : ".dat");
        item->SetPath("\\pub", item->Name);
        item->TypeText = folder ? "" : ".DAT";
        item->Attributes = "rw-r--r--";
        item->Owner = "owner";
        item->Group = "group";
        item->Size = (static_cast<std::int64_t>(i) * 104729) % 5000000000LL;
        item->Modified = EncodeDateTime(2020 + i % 5, 1 + i % 12, 1 + i % 28, i % 24, i % 60, 0, 0);
        item->Flags = folder ? CDataItem::FolderFlag : CDataItem::FileFlag;
    }
}

void MakeLocalFolder(const std::string& folder) {
    for (int i = 0; i < kEntries; ++i) {
        const std::string path = folder + "/file_" + std::to_string((i * 7919) % kEntries) + ".dat";
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0)
            ::close(fd);
    }
}

// Formats every cell of the first visible rows, as a view does when it paints.
double FormatVisible(CDataItemListModel& model) {
    return Seconds([&] {
        for (int row = 0; row < kVisibleRows; ++row)
            for (int column = 0; column < model.columnCount(); ++column) {
                model.data(model.index(row, column), Qt::DisplayRole);
                model.data(model.index(row, column), Qt::DecorationRole);
            }
    });
}

void Report(const char* side, double fill, const double sorts[4], double format, long bytes, int count) {
    std::printf("%s list, %d entries\n", side, count);
    std::printf("  fill                 %8.3f s\n", fill);
    const char* names[] = {"name", "size", "type", "date"};
    for (int i = 0; i < 4; ++i)
        std::printf("  sort by %-12s %8.3f s\n", names[i], sorts[i]);
    std::printf("  fill + sort by name  %8.3f s\n", fill + sorts[0]);
    std::printf("  format %d rows       %8.3f ms\n", kVisibleRows, format * 1000);
    std::printf("  memory per entry     %8.0f bytes (heap in use after the fill)\n",
                static_cast<double>(bytes) / count);
}

void Run(const char* side, const std::function<int(CDataItemList&)>& fill, CDataItemListModel::Side modelSide,
         IconCache& icons) {
    CDataItemList entries;
    const long before = HeapBytesInUse();
    int count = 0;
    const double fillTime = Seconds([&] { count = fill(entries); });
    const long bytes = HeapBytesInUse() - before;
    double sorts[4];
    int column = 1;
    bool descending = false;
    for (int c = 1; c <= 4; ++c) {
        column = 0;  // each column's first click sorts ascending
        sorts[c - 1] = Seconds([&] { SortItemList(entries, column, descending, c); });
    }
    SortItemList(entries, column, descending, 1);
    CDataItemListModel model(modelSide, entries, icons);
    model.SetRowCount(entries.Count());
    Report(side, fillTime, sorts, FormatVisible(model), bytes, count);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    IconCache icons;

    Run("Remote", [](CDataItemList& entries) {
        FillRemote(entries);
        return entries.Count();
    }, CDataItemListModel::Side::Remote, icons);

    QTemporaryDir folder(QDir::tempPath() + "/parvane-bench-XXXXXX");
    MakeLocalFolder(folder.path().toStdString());
    Run("Local", [&](CDataItemList& entries) {
        return FillLocalEntries(folder.path().toStdString(), false, entries, icons);
    }, CDataItemListModel::Side::Local, icons);
    std::printf("Peak resident size of the whole run: %ld KiB\n", PeakResidentKiB());
    return 0;
}
