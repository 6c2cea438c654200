#pragma once

#include <string>

// For "/" paths of either side: path is folder itself or lies somewhere below it. Trailing "/"
// are ignored; "/a/bc" is not below "/a/b".
bool IsSameOrBelow(const std::string& path, const std::string& folder);
