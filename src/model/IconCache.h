#pragma once

#include <QHash>
#include <QIcon>
#include <QMimeDatabase>

#include <string>
#include <vector>

// The program's image list of small item icons: an icon is looked up once per
// kind (folder, or the file type a name implies) and items keep its index.
// Icons are chosen by name only, so no file is touched to draw a row.
class IconCache {
public:
    IconCache();

    int FolderIconIndex() const { return folderIndex_; }
    int IndexForFileName(const std::string& fileName);
    // The icon at index, with the link arrow drawn over it when asked.
    QIcon Icon(int index, bool linkOverlay);

private:
    int AddIcon(const QIcon& icon);

    QMimeDatabase mimeTypes_;
    std::vector<QIcon> icons_;
    std::vector<QIcon> overlaid_;
    QHash<QString, int> indexByMimeType_;
    int folderIndex_ = -1;
    int fileIndex_ = -1;
};
