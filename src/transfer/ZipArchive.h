#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

struct zip;

// Percent done of the entry in hand; false asks for the abort.
using ArchiveProgress = std::function<bool(int percent)>;

// Writes a new archive at zipPath holding sourcePath as its one entry entryName, with the library's
// default compression and the file's own time. Whatever was at zipPath is replaced; a failed or aborted
// write leaves nothing there. Throws CArchiveException, CArchiveAbort.
void ZipSingleFile(const std::string& zipPath, const std::string& sourcePath, const std::string& entryName,
                   const ArchiveProgress& progress);

// An archive opened for reading. Throws CArchiveCorrupt for what is no zip archive and
// CArchiveException when the file cannot be read.
class CZipReader {
public:
    struct Entry {
        std::string name;         // as stored: a name to compare, never a path to write to
        std::uint64_t size = 0;   // what the directory states
        std::time_t modified = 0; // 0 when the entry carries no time
    };

    explicit CZipReader(const std::string& path);
    ~CZipReader();
    CZipReader(const CZipReader&) = delete;
    CZipReader& operator=(const CZipReader&) = delete;

    std::uint64_t Count() const;
    Entry EntryAt(std::uint64_t index) const;
    // Writes the entry's bytes to fd, never more than its stated size. Throws CArchiveCorrupt when the
    // data and the stated size disagree or the data is damaged, CArchiveException when fd cannot take
    // them, CArchiveAbort when progress asks for it.
    void Extract(std::uint64_t index, int fd, const ArchiveProgress& progress) const;

private:
    std::string path_;
    zip* archive_ = nullptr;
};
