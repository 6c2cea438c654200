#pragma once

#include <string>
#include <vector>

// Answers of the server test "is this link a folder", per connection.
// Keys keep their insertion order and compare case-sensitively.
class TLinkList {
public:
    int FindLink(const std::string& folder, const std::string& name) const;
    bool IsLinkFolder(int index) const;
    void AddLink(const std::string& folder, const std::string& name, bool isFolder);
    void ClearLinks();
    int Count() const { return static_cast<int>(keys.size()); }

private:
    static std::string MakeKey(const std::string& folder, const std::string& name);

    std::vector<std::string> keys;
    std::vector<bool> answers;
};
