/*
 * Builds the archive exception from its entry, process, class and code, formats those four for the
 * debug log, and turns a zip library error code into the library's own text.
 */
#include "transfer/ArchiveErrors.h"

#include <zip.h>

#include <utility>

CArchiveException::CArchiveException(std::string entry, ArchiveProcess process, std::uint8_t errorClass,
                                     std::int32_t errorCode, const std::string& message)
    : std::runtime_error(message),
      entry_(std::move(entry)),
      process_(process),
      errorClass_(errorClass),
      errorCode_(errorCode) {}

std::string CArchiveException::Details() const {
    return "entry '" + entry_ + "', process " + std::to_string(static_cast<int>(process_)) + ", class " +
           std::to_string(errorClass_) + ", code " + std::to_string(errorCode_);
}

std::string ArchiveErrorText(int code) {
    zip_error_t error;
    // The zip_error_t is filled from the bare code, read for its text and released before
    // returning, so nothing of it outlives the call.
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}
