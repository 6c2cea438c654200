/*
 * Stores the "is this link a folder" answers in two parallel vectors kept in step. Each key is
 * folder%%name and the answer at the same index is its folder flag, so an index from FindLink can
 * be passed to IsLinkFolder.
 */
#include "model/LinkList.h"

#include <algorithm>

std::string TLinkList::MakeKey(const std::string& folder, const std::string& name) {
    std::string key = folder;
    // A trailing slash is dropped, so "/pub/" and "/pub" give the same key "/pub%%name".
    if (!key.empty() && key.back() == '/')
        key.pop_back();
    return key + "%%" + name;
}

int TLinkList::FindLink(const std::string& folder, const std::string& name) const {
    const auto found = std::find(keys.begin(), keys.end(), MakeKey(folder, name));
    return found == keys.end() ? -1 : static_cast<int>(found - keys.begin());
}

bool TLinkList::IsLinkFolder(int index) const {
    return index >= 0 && index < Count() && answers[static_cast<std::size_t>(index)];
}

void TLinkList::AddLink(const std::string& folder, const std::string& name, bool isFolder) {
    // A second add of the same key is ignored, so the first stored answer stays.
    if (FindLink(folder, name) >= 0)
        return;
    keys.push_back(MakeKey(folder, name));
    answers.push_back(isFolder);
}

void TLinkList::ClearLinks() {
    keys.clear();
    answers.clear();
}
