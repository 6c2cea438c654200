#pragma once

#include <string>

namespace testenv {

// Every test process runs with its own HOME and XDG folders so that nothing
// touches the real user's settings, connections or logs.
const std::string& PrivateHome();

// A fresh empty folder below the private home, removed with the process.
std::string MakeTempDir(const std::string& prefix = "tmp");

// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace testenv
