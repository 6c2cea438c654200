/*
 * Converts stored user names and passwords to and from a reversible text form. ScrambleText always
 * writes the current form. UnscrambleText tells the forms apart by their first two characters and
 * falls back to a position-keyed form when neither prefix matches, so any input decodes to
 * something and nothing reports failure.
 */
#include "config/Scramble.h"

namespace {

// Fixed for good: every stored file depends on them.
constexpr unsigned char kKeyA = 0xA7;
constexpr unsigned char kKeyB = 0x3C;
constexpr unsigned kPositionOffset = 0x2D;
constexpr unsigned char kOldFormMarker = 0xA5;

constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Undoes kDigits: '7' gives 7 and 'S' gives 28.
int DigitValue(char c) { return static_cast<unsigned char>(c) > '@' ? c - 55 : c - 48; }

}  // namespace

std::string ScrambleText(const std::string& plain) {
    std::string stored = "ZZ";
    stored.reserve(2 + 2 * plain.size());
    for (const char c : plain) {
        const unsigned b = static_cast<unsigned char>(c) ^ kKeyA;
        // Any byte fits two digits because 255 is below 36*36. A masked byte of 100 becomes '2'
        // (100/36) and 'S' (100%36 = 28).
        stored += kDigits[b / 36];
        stored += kDigits[b % 36];
    }
    return stored;
}

std::string UnscrambleText(const std::string& stored) {
    std::string plain;
    if (stored.size() > 1 && stored[0] == 'Z' && stored[1] == 'Z') {
        // A trailing odd character has no partner and is dropped.
        for (size_t i = 2; i + 1 < stored.size(); i += 2) {
            const int value = DigitValue(stored[i]) * 36 + DigitValue(stored[i + 1]);
            plain += static_cast<char>(static_cast<unsigned char>(value) ^ kKeyA);
        }
    } else if (stored.size() > 1 && static_cast<unsigned char>(stored[0]) == kOldFormMarker && stored[1] == 'Z') {
        for (size_t i = 2; i < stored.size(); ++i) {
            unsigned char b = static_cast<unsigned char>(stored[i]) ^ kKeyB;
            // A byte that masks to zero decodes as kKeyB itself.
            plain += static_cast<char>(b == 0 ? kKeyB : b);
        }
    } else {
        for (size_t i = 0; i < stored.size(); ++i) {
            // The mask depends on the position, so equal characters at different places are stored
            // differently.
            const unsigned char mask = static_cast<unsigned char>((i + 1 + kPositionOffset) & 0xFF);
            plain += static_cast<char>(static_cast<unsigned char>(stored[i]) ^ mask);
        }
    }
    return plain;
}
