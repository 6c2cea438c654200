#pragma once

#include <functional>
#include <string>
#include <vector>

// Keeps a recursive walk over remote folders finite: links on a server can lead back into a folder
// on the way down, and no real tree is deeper than MaxDepth.
class WalkGuard {
public:
    static constexpr int MaxDepth = 64;

    // True when the walk may go one level further down.
    bool MayDescend() const { return static_cast<int>(path_.size()) < MaxDepth; }
    // True when folder (an absolute path) is one of the folders on the way down or an ancestor of one:
    // entering it would walk the same tree again.
    bool LeadsBack(const std::string& folder) const;
    void Enter(const std::string& folder) { path_.push_back(folder); }
    void Leave() { path_.pop_back(); }
    int Depth() const { return static_cast<int>(path_.size()); }

private:
    std::vector<std::string> path_;
};

// The folder a link to a folder leads to, as the server shows it: the link's target worked out against
// the link's folder. Servers that show only a part of their disk (chrooted ones, pyftpdlib) list an
// absolute target by its path on the disk: when the server cannot enter that path, the folder is the
// longest tail of it that canEnter allows ("/" at the least: the link leads to the top).
std::string LinkedFolder(const std::string& linkFolder, const std::string& target,
                         const std::function<bool(const std::string& path)>& canEnter);
