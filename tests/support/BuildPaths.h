#pragma once

#include <string>

namespace testenv {

// Where this build's sources and program live. Kept out of the other test objects' command
// lines so that they compile the same in every checkout and share the compiler cache.
std::string SourceFolder();
std::string ParvaneExecutable();

}  // namespace testenv
