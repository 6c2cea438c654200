#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstddef>
#include <string>

// A folder that takes at most `bytes` per file: a tmpfs of that size where this process may mount one,
// else an ordinary folder while the process's file-size limit is `bytes` (a write past it then fails
// with EFBIG instead of raising SIGXFSZ). Either way a write that does not fit fails as on a full disk.
class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    const std::string& Folder() const { return folder_; }
    // A tmpfs holds the folder; otherwise the limit holds for every file the process writes.
    bool Mounted() const { return mounted_; }

private:
    std::string folder_;
    bool mounted_ = false;
    rlimit previousLimit_{};
    struct sigaction previousAction_{};
};
