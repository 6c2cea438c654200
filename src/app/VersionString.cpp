/*
 * Formats version strings as major, two-digit minor and release letter, plus a beta or
 * release-candidate suffix.
 */
#include "app/VersionString.h"

#include <cstdio>

namespace {

std::string Printf(const char* format, int major, int minor, char letter, const std::string& suffix) {
    char buffer[96];
    // Output longer than the 96-byte buffer is cut off.
    std::snprintf(buffer, sizeof buffer, format, major, minor, letter, suffix.c_str());
    return buffer;
}

std::string Suffix(const char* format, int number) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, number);
    return buffer;
}

}  // namespace

std::string FormatVersion(int major, int minor, char letter, int beta, int releaseCandidate) {
    std::string suffix;
    // Beta takes precedence: a release-candidate number is shown only when beta is 0.
    // FormatVersion(2, 5, 'b', 0, 3) gives "2.05b (RC03)".
    if (beta != 0)
        suffix = Suffix(" (beta %d)", beta);
    else if (releaseCandidate != 0)
        suffix = Suffix(" (RC%02d)", releaseCandidate);
    return Printf("%d.%02d%c%s", major, minor, letter, suffix);
}

const std::string& VersionString() {
    static const std::string text =
        FormatVersion(kVersionMajor, kVersionMinor, kReleaseLetter, kBetaNumber, kReleaseCandidateNumber);
    return text;
}

std::string AboutVersionText(int major, int minor, char letter, int beta) {
    // No release-candidate suffix here; without a beta the suffix is one space.
    return Printf("%d.%02d%c%s", major, minor, letter, beta != 0 ? Suffix(" (beta %d)", beta) : " ");
}
