/*
 * Writes files in binary mode, replacing any old content, and builds byte strings from a Mersenne
 * Twister seeded with seed, so the same size and seed always give the same bytes.
 */
#include "ftp/FtpTestHelpers.h"

#include <fstream>
#include <random>

namespace ftptest {

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
}

std::string PatternBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator() & 0xff);
    return bytes;
}

}  // namespace ftptest
