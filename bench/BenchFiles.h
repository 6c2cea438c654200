#pragma once

// The files the transfer benchmarks move: one big file and many small ones of fixed sizes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace benchfiles {

constexpr std::int64_t BigSize = 1024LL * 1024 * 1024;
constexpr int SmallCount = 1000;
constexpr std::int64_t SmallSize = 64 * 1024;

inline std::string SmallName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "f%04d.bin", index);
    return name;
}

// Bytes that do not compress, so no layer can take a shortcut.
inline void WritePattern(const std::string& path, std::int64_t size) {
    std::vector<char> block(1024 * 1024);
    std::mt19937 generator(static_cast<unsigned>(size));
    for (char& byte : block)
        byte = static_cast<char>(generator());
    std::ofstream file(path, std::ios::binary);
    for (std::int64_t written = 0; written < size;) {
        const std::int64_t count = std::min<std::int64_t>(static_cast<std::int64_t>(block.size()), size - written);
        file.write(block.data(), count);
        written += count;
    }
}

// The big file as folder/big.bin and the small ones below folder/small.
inline void WriteFileSet(const std::string& folder) {
    WritePattern(folder + "/big.bin", BigSize);
    std::filesystem::create_directories(folder + "/small");
    for (int i = 0; i < SmallCount; ++i)
        WritePattern(folder + "/small/" + SmallName(i), SmallSize);
}

}  // namespace benchfiles
