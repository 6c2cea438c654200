/*
 * Shows one item model in two stacked views, a tree view for Details and a wrapping list view for
 * List, and switches between them with SetStyle. setModel gives the model to both views, and
 * ShareSelection then makes the list view use the tree view's selection model, so the selection,
 * the current row and the forwarded selectionChanged signal are the same whichever view is shown.
 * A label laid over the stack shows the placeholder text while the model has no rows;
 * UpdatePlaceholder re-checks it on model resets, row inserts and removals, resizes and style
 * changes. An event filter on the details viewport widens or narrows the chosen fill column as the
 * viewport resizes.
 */
#include "model/FileListView.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QResizeEvent>
#include <QListView>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The fill column never shrinks below its built-in width (or below what it has, when narrower).
constexpr int kFillColumnFloor = 200;

}  // namespace

// Both views are children of the stack and get the same selection, editing and activation
// settings; activation in either view is reported only as a row number.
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
    details_->header()->setSortIndicatorShown(true);
    details_->header()->setSortIndicator(0, Qt::AscendingOrder);
    // Resizes of the details viewport reach eventFilter, which drives FitFillColumn; the list view
    // re-lays its columns itself through its Adjust resize mode.
    details_->viewport()->installEventFilter(this);
    list_ = new QListView(stack_);
    list_->setViewMode(QListView::ListMode);
    list_->setFlow(QListView::TopToBottom);
    // Top-to-bottom flow with wrapping fills one column of names and then starts the next one to
    // the right.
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
    // The label is a child of this widget but is not in the layout, so it sits over the stack and
    // UpdatePlaceholder sets its geometry by hand.
    placeholder_ = new QLabel(this);
    placeholder_->setObjectName("placeholder");
    placeholder_->setAlignment(Qt::AlignCenter);
    placeholder_->setWordWrap(true);
    placeholder_->setForegroundRole(QPalette::PlaceholderText);
    // The hint lies over the view; clicks and the pop-up menu still reach the view.
    placeholder_->setAttribute(Qt::WA_TransparentForMouseEvents);
    placeholder_->hide();
}

// Each view makes its own selection model when it is given a model, so the list view's is swapped
// for the tree view's right after. UniqueConnection keeps a repeated setModel with the same model
// from connecting the placeholder slots twice.
void FileListView::setModel(QAbstractItemModel* model) {
    details_->setModel(model);
    list_->setModel(model);
    ShareSelection();
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, &FileListView::UpdatePlaceholder, Qt::UniqueConnection);
        connect(model, &QAbstractItemModel::rowsInserted, this, &FileListView::UpdatePlaceholder,
                Qt::UniqueConnection);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &FileListView::UpdatePlaceholder,
                Qt::UniqueConnection);
    }
    UpdatePlaceholder();
}

QAbstractItemModel* FileListView::model() const { return details_->model(); }

QItemSelectionModel* FileListView::selectionModel() const { return details_->selectionModel(); }

// QAbstractItemView::setSelectionModel leaves the replaced selection model alive, so it is deleted
// here once the list view no longer uses it. While the tree view has no selection model there is
// nothing to share.
void FileListView::ShareSelection() {
    QItemSelectionModel* shared = details_->selectionModel();
    if (!shared) return;
    QItemSelectionModel* own = list_->selectionModel();
    if (own != shared) {
        list_->setSelectionModel(shared);
        delete own;
    }
    // The forwarded signal carries no ranges; listeners read SelectedRows instead.
    connect(shared, &QItemSelectionModel::selectionChanged, this, &FileListView::selectionChanged,
            Qt::UniqueConnection);
}

void FileListView::SetStyle(Style style) {
    style_ = style;
    stack_->setCurrentWidget(style == Style::Details ? static_cast<QWidget*>(details_) : list_);
    // The hint's top edge depends on the style, because only Details has a header to leave
    // uncovered.
    UpdatePlaceholder();
}

QAbstractItemView* FileListView::ActiveView() const {
    return style_ == Style::Details ? static_cast<QAbstractItemView*>(details_) : list_;
}

// Drag-and-drop events go to the viewport under the pointer, so both viewports and this widget are
// switched together.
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

// SetBaseColour gives both views the same colour, so the tree view's palette stands for both.
QColor FileListView::BaseColour() const { return details_->palette().color(QPalette::Base); }

void FileListView::SetFontPointSize(int points) {
    QFont font = details_->font();
    font.setPointSize(points);
    details_->setFont(font);
    list_->setFont(font);
}

// selectedRows lists rows in the order their ranges were selected, so the result is sorted
// ascending; e.g. selecting row 7 and then row 2 gives 2, 7.
QList<int> FileListView::SelectedRows() const {
    QList<int> rows;
    if (!selectionModel()) return rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void FileListView::SelectOnlyRow(int row) {
    QItemSelectionModel* selection = selectionModel();
    // A missing model or selection model, or a row outside 0..rowCount-1, leaves the selection
    // unchanged.
    if (!selection || !model() || row < 0 || row >= model()->rowCount())
        return;
    const QModelIndex index = model()->index(row, 0);
    // ClearAndSelect with Rows drops every other selected row and selects the whole row, which
    // becomes current in both views through the shared selection model.
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ActiveView()->scrollTo(index);
}

void FileListView::SetFillColumn(int column) { fillColumn_ = column; }

// Runs on each details viewport resize. Growing only ever widens the fill column to reach the
// right edge; shrinking pulls it back only when the columns did not run past the old edge, and not
// below the floor. E.g. with 350 pixels of other columns and a 200-pixel fill column, growing from
// 600 to 800 sets it to 450; shrinking to 700 sets max(min(450, 200), 350) = 350; a later shrink
// to 400 stops at 200.
void FileListView::FitFillColumn(int oldViewportWidth, int newViewportWidth) {
    QHeaderView* header = details_->header();
    // An unset, out-of-range or hidden fill column leaves all widths alone.
    if (fillColumn_ < 0 || fillColumn_ >= header->count() || header->isSectionHidden(fillColumn_))
        return;
    const int width = header->sectionSize(fillColumn_);
    const int others = header->length() - width;
    const int filling = newViewportWidth - others;  // the width that ends the columns at the right edge
    if (newViewportWidth > oldViewportWidth) {
        if (filling > width)
            details_->setColumnWidth(fillColumn_, filling);
    } else if (newViewportWidth < oldViewportWidth && header->length() <= oldViewportWidth) {
        // Only columns that ended at the edge follow it back; wider ones the user chose stay.
        details_->setColumnWidth(fillColumn_, std::max(std::min(width, kFillColumnFloor), filling));
    }
}

void FileListView::SetPlaceholderText(const QString& text) {
    placeholder_->setText(text);
    UpdatePlaceholder();
}

QString FileListView::PlaceholderText() const { return placeholder_->text(); }

bool FileListView::PlaceholderShown() const { return !placeholder_->isHidden(); }

void FileListView::UpdatePlaceholder() {
    // The hint needs both an empty or missing model and non-empty text.
    const bool empty = !model() || model()->rowCount() == 0;
    placeholder_->setVisible(empty && !placeholder_->text().isEmpty());
    // isVisible stays false while this widget itself is hidden, so the geometry is then left to a
    // later call.
    if (placeholder_->isVisible()) {
        // The stack's geometry is in this widget's coordinates, the same as the label's, since
        // both are its children; the area is inset 8 pixels on each side and the label is raised
        // over the stack.
        QRect area = stack_->geometry();
        if (style_ == Style::Details)
            area.setTop(area.top() + details_->header()->height());
        placeholder_->setGeometry(area.adjusted(8, 8, -8, -8));
        placeholder_->raise();
    }
}

void FileListView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UpdatePlaceholder();
}

// The event is never consumed: the viewport still handles its own resize after the fill column is
// adjusted.
bool FileListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == details_->viewport() && event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        FitFillColumn(resize->oldSize().width(), resize->size().width());
    }
    return QWidget::eventFilter(watched, event);
}
