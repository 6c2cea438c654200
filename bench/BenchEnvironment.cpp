// The server fixtures keep their folders where the benchmark says: on /dev/shm, so that the
// disk does not decide the figures, and removed when the run ends.
#include "support/TestEnvironment.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace {

struct ScratchRoot {
    ScratchRoot() {
        char pattern[] = "/dev/shm/parvane-bench-XXXXXX";
        if (!::mkdtemp(pattern))
            throw std::runtime_error("cannot create a folder on /dev/shm");
        ::chmod(pattern, 0755);
        path = pattern;
    }
    ~ScratchRoot() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

ScratchRoot& Root() {
    static ScratchRoot root;
    return root;
}

int counter = 0;

}  // namespace

namespace testenv {

const std::string& PrivateHome() { return Root().path; }

std::string MakeTempDir(const std::string& prefix) {
    const std::string path = Root().path + "/" + prefix + "-" + std::to_string(++counter);
    std::filesystem::create_directories(path);
    return path;
}

}  // namespace testenv
