#pragma once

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
