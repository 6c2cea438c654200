/*
 * Keeps the folders of an editable combo box in case-insensitive name order and stamps each with a
 * rising visit number, so when kMaxEntries are held the entry with the lowest stamp is dropped
 * before a new folder goes in.
 */
#include "model/FolderHistory.h"

#include "model/NameCompare.h"

#include <QComboBox>

#include <algorithm>

namespace {
constexpr int kVisitRole = Qt::UserRole + 1;
}

FolderHistory::FolderHistory(QComboBox* box) : box_(box) {
    box_->setEditable(true);
    box_->setInsertPolicy(QComboBox::NoInsert);
    box_->setMaxVisibleItems(16);
    box_->setToolTip(QStringLiteral("Select a recently visited directory"));
}

void FolderHistory::AddFolderHistory(const std::string& folder) {
    const QString text = QString::fromStdString(folder);

    // The match is exact and case-sensitive, so "/Pub" and "/pub" are separate entries.
    int index = box_->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        if (box_->count() >= kMaxEntries) {
            int oldest = 0;
            for (int i = 1; i < box_->count(); ++i) {
                if (box_->itemData(i, kVisitRole).toLongLong() < box_->itemData(oldest, kVisitRole).toLongLong())
                    oldest = i;
            }
            box_->removeItem(oldest);
        }
        // A new folder goes after every entry that compares equal or lower.
        index = 0;
        while (index < box_->count() && CompareNamesNoCase(box_->itemText(index).toStdString(), folder) <= 0)
            ++index;
        box_->insertItem(index, text);
    }
    box_->setItemData(index, ++visits_, kVisitRole);
    box_->setCurrentIndex(index);
    box_->setEditText(text);
    box_->setToolTip(text);
}

void FolderHistory::Clear() { box_->clear(); }

std::string FolderHistory::Text() const { return box_->currentText().toStdString(); }
