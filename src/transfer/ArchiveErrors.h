#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// What an archive was doing with an entry when it failed.
enum class ArchiveProcess { Add, Delete, Extract, Freshen, Move, Replace, FoundUnhandled };

// One entry of an archive could not be written or read. The class says where the fault lies; the code
// is the library's error code for class 0 and the system's error number otherwise.
class CArchiveException : public std::runtime_error {
public:
    enum ErrorClass : std::uint8_t {
        LibraryError = 0,
        InputOutputError = 1,
        FilerError = 2,
        FileCreateError = 3,
        FileOpenError = 4,
        CabinetError = 5,
        OtherError = 6,
    };

    CArchiveException(std::string entry, ArchiveProcess process, std::uint8_t errorClass, std::int32_t errorCode,
                      const std::string& message);

    const std::string& Entry() const { return entry_; }
    ArchiveProcess Process() const { return process_; }
    std::uint8_t Class() const { return errorClass_; }
    std::int32_t Code() const { return errorCode_; }
    // Classes 1 to 4: the disk or a file of it, not the archive's content.
    bool FileSystemFault() const { return errorClass_ >= InputOutputError && errorClass_ <= FileOpenError; }
    // "entry 'a.txt', process 2, class 1, code 28" for the debug log.
    std::string Details() const;

private:
    std::string entry_;
    ArchiveProcess process_;
    std::uint8_t errorClass_;
    std::int32_t errorCode_;
};

// The user asked for the abort while an archive was being written or read.
class CArchiveAbort : public std::runtime_error {
public:
    CArchiveAbort() : std::runtime_error("Operation aborted by the user") {}
};

// Not a zip archive, or one whose data contradicts its own directory.
class CArchiveCorrupt : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The zip library's own text for one of its error codes.
std::string ArchiveErrorText(int code);
