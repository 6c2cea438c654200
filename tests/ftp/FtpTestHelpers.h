#pragma once

#include <cstddef>
#include <string>

namespace ftptest {

void WriteFile(const std::string& path, const std::string& content);
// Reproducible bytes that differ from block to block, so misplaced data shows.
std::string PatternBytes(std::size_t size, unsigned seed = 1);

}  // namespace ftptest
