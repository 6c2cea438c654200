/*
 * Wraps libzip for writing a single-file archive and reading entries out of one, turning every
 * library error into the program's archive exceptions. Raise maps error codes: a cancel becomes
 * CArchiveAbort, damaged data becomes CArchiveCorrupt, and the rest become CArchiveException with
 * a class from ClassOf and a detail code. ZipSingleFile opens with truncation and adds the source,
 * while the real writing happens in zip_close, whose progress and cancel callbacks share a
 * CloseProgress. CZipReader opens the archive read-only once and holds it until it is destroyed;
 * Extract streams an entry into a file descriptor and checks the data against the stated size.
 */
#include "transfer/ZipArchive.h"

#include "transfer/ArchiveErrors.h"

#include <zip.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Codes not listed here, including a writer's zlib failure, fall to LibraryError.
std::uint8_t ClassOf(int code) {
    switch (code) {
    case ZIP_ER_READ:
    case ZIP_ER_WRITE:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
    case ZIP_ER_CLOSE:
        return CArchiveException::InputOutputError;
    case ZIP_ER_RENAME:
    case ZIP_ER_REMOVE:
        return CArchiveException::FilerError;
    case ZIP_ER_TMPOPEN:
        return CArchiveException::FileCreateError;
    case ZIP_ER_OPEN:
    case ZIP_ER_NOENT:
        return CArchiveException::FileOpenError;
    case ZIP_ER_INTERNAL:
        return CArchiveException::OtherError;
    default:
        return CArchiveException::LibraryError;
    }
}

// Turns the library's error into the exception that says what the user is to be told. The error's
// text is released here (the error itself may belong to an archive that lives on).
[[noreturn]] void Raise(zip_error_t* error, const std::string& entry, ArchiveProcess process) {
    const int code = zip_error_code_zip(error);
    const std::string text = zip_error_strerror(error);
    // Everything is read before zip_error_fini, which releases the text.
    const bool system = zip_error_system_type(error) == ZIP_ET_SYS;
    const int systemCode = zip_error_code_system(error);
    zip_error_fini(error);
    switch (code) {
    case ZIP_ER_CANCELLED:
        // Raised when the cancel callback stopped zip_close.
        throw CArchiveAbort();
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_EOF:
        throw CArchiveCorrupt(text);
    case ZIP_ER_ZLIB:
        // Reading, the inflater only fails on damaged data.
        if (process == ArchiveProcess::Extract)
            throw CArchiveCorrupt(text);
        // While writing, a zlib error falls through to the general exception.
        break;
    default:
        break;
    }
    const std::uint8_t errorClass = ClassOf(code);
    // ZIP_ER_WRITE with a system error gives InputOutputError with the system's code; library
    // errors and non-system errors keep the library's own code.
    const std::int32_t detail = errorClass == CArchiveException::LibraryError || !system ? code : systemCode;
    throw CArchiveException(entry, process, errorClass, detail, text);
}

[[noreturn]] void RaiseCode(int code, const std::string& entry, ArchiveProcess process) {
    zip_error_t error;
    // zip_open reports only an int, which is wrapped so that Raise handles it like the rest.
    zip_error_init_with_code(&error, code);
    Raise(&error, entry, process);
}

// The archive being written goes, and with it what its error says.
[[noreturn]] void DiscardAndRaise(zip_t* archive, const std::string& entry) {
    const zip_error_t* error = zip_get_error(archive);
    // Code and system error are copied out first, because zip_discard frees the archive and the
    // error inside it.
    const int code = zip_error_code_zip(error);
    const int system = zip_error_code_system(error);
    zip_discard(archive);
    zip_error_t copy;
    zip_error_init(&copy);
    zip_error_set(&copy, code, system);
    Raise(&copy, entry, ArchiveProcess::Add);
}

// The library reports progress and asks whether to cancel only from inside zip_close.
struct CloseProgress {
    const ArchiveProgress& progress;
    int percent = 0;
};

void OnCloseProgress(zip_t*, double done, void* data) {
    // done runs from 0 to 1; the last percent is kept for the cancel callback.
    static_cast<CloseProgress*>(data)->percent = static_cast<int>(done * 100);
}

int OnCloseCancel(zip_t*, void* data) {
    auto* state = static_cast<CloseProgress*>(data);
    // A nonzero return makes libzip cancel; an empty progress never cancels, and one that returns
    // false does.
    return state->progress && !state->progress(state->percent) ? 1 : 0;
}

// DOS dates begin in 1980: anything earlier is the library's reading of an entry without a time.
std::time_t FirstDosTime() {
    std::tm start{};
    start.tm_year = 80;
    start.tm_mday = 1;
    start.tm_isdst = -1;
    // One January 1980 at midnight in local time; tm_isdst of -1 lets mktime decide whether
    // daylight saving applies.
    return std::mktime(&start);
}

void WriteAll(int fd, const char* data, std::size_t size, const std::string& entry) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        // An interrupted write is tried again with the same data.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write that returns 0 is reported as out of space.
            const int code = written < 0 ? errno : ENOSPC;
            throw CArchiveException(entry, ArchiveProcess::Extract, CArchiveException::InputOutputError, code,
                                    std::string("Write error: ") + std::strerror(code));
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

int Percent(std::uint64_t done, std::uint64_t total) {
    // A zero-sized entry counts as complete; long double keeps done * 100 from overflowing on huge
    // sizes: 50 of 200 gives 25.
    return total == 0 ? 100 : static_cast<int>(static_cast<long double>(done) * 100 / total);
}

}  // namespace

void ZipSingleFile(const std::string& zipPath, const std::string& sourcePath, const std::string& entryName,
                   const ArchiveProgress& progress) {
    int code = 0;
    // ZIP_TRUNCATE replaces whatever the file held before.
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        RaiseCode(code, entryName, ArchiveProcess::Add);
    // Length -1 reads the source to its end.
    zip_source_t* source = zip_source_file(archive, sourcePath.c_str(), 0, -1);
    if (!source)
        DiscardAndRaise(archive, entryName);
    if (zip_file_add(archive, entryName.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
        // A source that was not added still belongs to the caller and is freed here.
        zip_source_free(source);
        DiscardAndRaise(archive, entryName);
    }
    CloseProgress state{progress};
    // Progress comes at steps of one hundredth.
    zip_register_progress_callback_with_state(archive, 0.01, OnCloseProgress, nullptr, &state);
    zip_register_cancel_callback_with_state(archive, OnCloseCancel, nullptr, &state);
    // A failed close has removed its temporary file and leaves the archive open.
    if (zip_close(archive) != 0)
        DiscardAndRaise(archive, entryName);
}

CZipReader::CZipReader(const std::string& path) : path_(path) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_file_create(path.c_str(), 0, -1, &error);
    if (source)
        archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive_) {
        // A source that zip_open_from_source did not take is freed here.
        if (source)
            zip_source_free(source);
        Raise(&error, path, ArchiveProcess::Extract);
    }
    // On success the error holds nothing that needs raising; it is only released.
    zip_error_fini(&error);
}

CZipReader::~CZipReader() { zip_discard(archive_); }

std::uint64_t CZipReader::Count() const {
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    // A negative count, the library's error, is reported as no entries.
    return count < 0 ? 0 : static_cast<std::uint64_t>(count);
}

CZipReader::Entry CZipReader::EntryAt(std::uint64_t index) const {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, index, 0, &stat) != 0)
        Raise(zip_get_error(archive_), path_, ArchiveProcess::Extract);
    Entry entry;
    if (stat.valid & ZIP_STAT_NAME)
        entry.name = stat.name;
    if (stat.valid & ZIP_STAT_SIZE)
        entry.size = stat.size;
    // Times before 1980 are dropped and entry.modified keeps its default.
    if ((stat.valid & ZIP_STAT_MTIME) && stat.mtime >= FirstDosTime())
        entry.modified = stat.mtime;
    return entry;
}

void CZipReader::Extract(std::uint64_t index, int fd, const ArchiveProgress& progress) const {
    const Entry entry = EntryAt(index);
    // The unique_ptr closes the entry on every exit, thrown or not.
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(archive_, index, 0), zip_fclose);
    if (!file)
        Raise(zip_get_error(archive_), entry.name, ArchiveProcess::Extract);
    std::vector<char> buffer(64 * 1024);
    std::uint64_t done = 0;
    int shown = -1;
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), buffer.data(), buffer.size());
        if (got < 0)
            Raise(zip_file_get_error(file.get()), entry.name, ArchiveProcess::Extract);
        if (got == 0)
            break;
        // A directory that understates the size must not let the data fill the disk.
        if (static_cast<std::uint64_t>(got) > entry.size - done)
            throw CArchiveCorrupt("The entry holds more data than the archive states");
        WriteAll(fd, buffer.data(), static_cast<std::size_t>(got), entry.name);
        done += static_cast<std::uint64_t>(got);
        const int percent = Percent(done, entry.size);
        // Progress is called only when the percent changes, at most once for each value from 0 to
        // 100.
        if (percent != shown) {
            shown = percent;
            if (progress && !progress(percent))
                throw CArchiveAbort();
        }
    }
    // Data that ends early is treated as damage, just like data that overruns.
    if (done != entry.size)
        throw CArchiveCorrupt("The entry holds less data than the archive states");
}
