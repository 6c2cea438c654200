// Fills, sorts and formats the visible rows of a remote and a local list of
// 100,000 entries each; prints times and memory per entry, and how the local
// fill and sort compare with a bare readdir + lstat loop over the same folder.
#include "ftp/ListingParser.h"
#include "local/LocalFill.h"
#include "model/DataItem.h"
#include "model/IconCache.h"
#include "model/ItemListModel.h"
#include "model/ListSort.h"

#include <QApplication>
#include <QTemporaryDir>

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// A Unix listing of kEntries lines, one in ten a folder, parsed as the client parses it.
ListingEntries MakeListing() {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::vector<std::string> lines;
    lines.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        const bool folder = i % 10 == 0;
        const int number = (i * 7919) % kEntries;
        char line[200];
        std::snprintf(line, sizeof line, "%s 1 owner group %12lld %s %2d %02d:%02d %s%d%s",
                      folder ? "drwxr-xr-x" : "-rw-r--r--",
                      static_cast<long long>((static_cast<std::int64_t>(i) * 104729) % 5000000000LL), months[i % 12],
                      1 + i % 28, i % 24, i % 60, folder ? "folder_" : "file_", number, folder ? "" : ".dat");
        lines.emplace_back(line);
    }
    ListingEntries listing;
    listing.ListFormat = ListingFormat::UnixFormat;
    listing.LoadList(lines);
    return listing;
}

// What the remote list builds from a listing: the parent entry, then one entry per listed line.
int FillRemote(const ListingEntries& listing, CDataItemList& entries) {
    entries.SetCapacity(listing.Count() + 1);
    CDataItem* parent = entries.AddNew();
    parent->Name = "..";
    parent->Path = "\\pub\\..";
    parent->Flags = CDataItem::ParentFlag;
    for (const ListingEntry& listed : listing)
        entries.Add(CDataItem::NewFromListingEntry(listed, "\\pub\\"));
    return entries.Count();
}

void MakeLocalFolder(const std::string& folder) {
    for (int i = 0; i < kEntries; ++i) {
        const std::string path = folder + "/file_" + std::to_string((i * 7919) % kEntries) + ".dat";
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0)
            ::close(fd);
    }
}

// The least a program can do to list a folder: read its names and each entry's status.
int BareListing(const std::string& folder) {
    int count = 0;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    while (const dirent* entry = ::readdir(dir)) {
        struct stat status {};
        if (::lstat((folder + "/" + entry->d_name).c_str(), &status) == 0)
            ++count;
    }
    ::closedir(dir);
    return count;
}

// The best of a few runs, so that another process taking the processor for a moment does not decide.
double BestOfThree(const std::function<void()>& work) {
    double best = Seconds(work);
    for (int run = 1; run < 3; ++run)
        best = std::min(best, Seconds(work));
    return best;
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

    const ListingEntries listing = MakeListing();
    Run("Remote", [&](CDataItemList& entries) { return FillRemote(listing, entries); },
        CDataItemListModel::Side::Remote, icons);

    QTemporaryDir folder(QDir::tempPath() + "/parvane-bench-XXXXXX");
    MakeLocalFolder(folder.path().toStdString());
    const std::string local = folder.path().toStdString();
    Run("Local", [&](CDataItemList& entries) {
        return FillLocalEntries(local, false, entries, icons);
    }, CDataItemListModel::Side::Local, icons);

    const double bare = BestOfThree([&] { BareListing(local); });
    std::vector<CDataItemList> filled;  // freed after the timing, which is not the fill's cost
    filled.reserve(3);
    const double fillAndSort = BestOfThree([&] {
        CDataItemList& entries = filled.emplace_back();
        FillLocalEntries(local, false, entries, icons);
        int column = 0;
        bool descending = false;
        SortItemList(entries, column, descending, 1);
    });
    std::printf("Local fill + sort by name against a bare readdir + lstat loop (best of three)\n");
    std::printf("  bare loop            %8.3f s\n", bare);
    std::printf("  fill + sort by name  %8.3f s\n", fillAndSort);
    std::printf("local ratio %.2f\n", fillAndSort / bare);
    std::printf("Peak resident size of the whole run: %ld KiB\n", PeakResidentKiB());
    return 0;
}
