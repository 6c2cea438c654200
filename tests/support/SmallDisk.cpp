/*
 * Makes a size-limited folder: a tmpfs mount when mount succeeds, otherwise a lowered soft
 * file-size limit with SIGXFSZ ignored. The destructor undoes whichever path was taken.
 */
#include "support/SmallDisk.h"

#include "support/TestEnvironment.h"

#include <sys/mount.h>

SmallDisk::SmallDisk(std::size_t bytes) : folder_(testenv::MakeTempDir("smalldisk")) {
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    // Mounting needs privilege; when it fails, the folder stays an ordinary one and the limit path
    // below is used.
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (mounted_)
        return;
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the process.
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &previousAction_);
    ::getrlimit(RLIMIT_FSIZE, &previousLimit_);
    // Only the soft limit is lowered; keeping the hard limit lets the destructor raise it back.
    rlimit limit = previousLimit_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

SmallDisk::~SmallDisk() {
    if (mounted_) {
        ::umount2(folder_.c_str(), MNT_DETACH);
        return;
    }
    ::setrlimit(RLIMIT_FSIZE, &previousLimit_);
    ::sigaction(SIGXFSZ, &previousAction_, nullptr);
}
