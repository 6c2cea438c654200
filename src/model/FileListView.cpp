#include "model/FileListView.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

FileListView::FileListView(QWidget* parent) : QWidget(parent) {
    stack_ = new QStackedWidget(this);
    details_ = new QTreeView(stack_);
    details_->setRootIsDecorated(false);
    details_->setItemsExpandable(false);
    details_->setUniformRowHeights(true);  // the lists can hold 100,000 rows
    details_->setAllColumnsShowFocus(true);
    details_->setSortingEnabled(false);    // the window sorts its own entries
    details_->header()->setSectionsClickable(true);
    details_->header()->setStretchLastSection(false);
    list_ = new QListView(stack_);
    list_->setViewMode(QListView::ListMode);
    list_->setFlow(QListView::TopToBottom);
    list_->setWrapping(true);
    list_->setResizeMode(QListView::Adjust);
    list_->setUniformItemSizes(true);
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(details_), static_cast<QAbstractItemView*>(list_)}) {
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        connect(view, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
            emit activated(index.row());
        });
    }
    stack_->addWidget(details_);
    stack_->addWidget(list_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);
}

void FileListView::setModel(QAbstractItemModel* model) {
    details_->setModel(model);
    list_->setModel(model);
    ShareSelection();
}

QAbstractItemModel* FileListView::model() const { return details_->model(); }

QItemSelectionModel* FileListView::selectionModel() const { return details_->selectionModel(); }

void FileListView::ShareSelection() {
    QItemSelectionModel* shared = details_->selectionModel();
    if (!shared) return;
    QItemSelectionModel* own = list_->selectionModel();
    if (own != shared) {
        list_->setSelectionModel(shared);
        delete own;
    }
    connect(shared, &QItemSelectionModel::selectionChanged, this, &FileListView::selectionChanged,
            Qt::UniqueConnection);
}

void FileListView::SetStyle(Style style) {
    style_ = style;
    stack_->setCurrentWidget(style == Style::Details ? static_cast<QWidget*>(details_) : list_);
}

QAbstractItemView* FileListView::ActiveView() const {
    return style_ == Style::Details ? static_cast<QAbstractItemView*>(details_) : list_;
}

void FileListView::SetAcceptDrops(bool accept) {
    setAcceptDrops(accept);
    details_->viewport()->setAcceptDrops(accept);
    list_->viewport()->setAcceptDrops(accept);
}

void FileListView::SetBaseColour(const QColor& colour) {
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(details_), static_cast<QAbstractItemView*>(list_)}) {
        QPalette palette = view->palette();
        palette.setColor(QPalette::Base, colour);
        view->setPalette(palette);
    }
}

QColor FileListView::BaseColour() const { return details_->palette().color(QPalette::Base); }

void FileListView::SetFontPointSize(int points) {
    QFont font = details_->font();
    font.setPointSize(points);
    details_->setFont(font);
    list_->setFont(font);
}

QList<int> FileListView::SelectedRows() const {
    QList<int> rows;
    if (!selectionModel()) return rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}
