/*
 * Builds a growing list of icons: the folder and plain-file icons first, then one per MIME type
 * guessed from a file name's extension, with a per-type index cache so each type's theme lookup
 * happens once. A parallel list holds each icon with a link arrow drawn over it, made on first
 * request.
 */
#include "model/IconCache.h"

#include <QFileIconProvider>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kIconSize = 16;

// Draws a white, black-bordered box over the lower-left quarter of a 16-pixel image, with a dark
// blue arrow pointing up and right; an icon with no pixmap gets a transparent base.
QIcon WithLinkArrow(const QIcon& base) {
    QPixmap pixmap = base.pixmap(kIconSize, kIconSize);
    if (pixmap.isNull()) {
        pixmap = QPixmap(kIconSize, kIconSize);
        pixmap.fill(Qt::transparent);
    }
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, kIconSize / 2.0, kIconSize / 2.0, kIconSize / 2.0);
    painter.fillRect(box, Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    QPainterPath arrow;
    arrow.moveTo(box.left() + 2, box.bottom() - 2);
    arrow.lineTo(box.right() - 2.5, box.top() + 2.5);
    arrow.moveTo(box.right() - 5, box.top() + 2.5);
    arrow.lineTo(box.right() - 2.5, box.top() + 2.5);
    arrow.lineTo(box.right() - 2.5, box.top() + 5);
    painter.setPen(QPen(QColor(0, 0, 160), 1.4));
    painter.drawPath(arrow);
    return QIcon(pixmap);
}

}  // namespace

IconCache::IconCache() {
    QFileIconProvider provider;
    folderIndex_ = AddIcon(provider.icon(QFileIconProvider::Folder));
    fileIndex_ = AddIcon(provider.icon(QFileIconProvider::File));
}

int IconCache::AddIcon(const QIcon& icon) {
    icons_.push_back(icon);
    // overlaid_ keeps the same length as icons_, its entry empty until Icon asks for the overlay.
    overlaid_.emplace_back();
    return static_cast<int>(icons_.size()) - 1;
}

int IconCache::IndexForFileName(const std::string& fileName) {
    const QMimeType type =
        mimeTypes_.mimeTypeForFile(QString::fromStdString(fileName), QMimeDatabase::MatchExtension);
    // A name with no recognised extension maps to the default type and gets the plain-file icon.
    if (!type.isValid() || type.isDefault())
        return fileIndex_;
    const auto known = indexByMimeType_.constFind(type.name());
    if (known != indexByMimeType_.constEnd())
        return *known;
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    // A type with no theme icon is cached as the plain-file index, so the theme is not asked
    // again.
    const int index = icon.isNull() ? fileIndex_ : AddIcon(icon);
    indexByMimeType_.insert(type.name(), index);
    return index;
}

QIcon IconCache::Icon(int index, bool linkOverlay) {
    // An out-of-range index, including the unset -1, draws as a plain file.
    if (index < 0 || index >= static_cast<int>(icons_.size()))
        index = fileIndex_;
    if (!linkOverlay)
        return icons_[index];
    if (overlaid_[index].isNull())
        overlaid_[index] = WithLinkArrow(icons_[index]);
    return overlaid_[index];
}
