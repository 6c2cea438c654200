#pragma once

#include <string>

class QComboBox;

// The recently visited remote folders in server form ("/" separators), kept
// sorted in the box. When the box is full the folder visited longest ago goes.
class FolderHistory {
public:
    static constexpr int kMaxEntries = 20;

    explicit FolderHistory(QComboBox* box);

    void AddFolderHistory(const std::string& folder);
    void Clear();
    std::string Text() const;

private:
    QComboBox* box_;
    long long visits_ = 0;
};
