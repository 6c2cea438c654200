#pragma once

#include <QWidget>

class QAbstractItemModel;
class QAbstractItemView;
class QItemSelectionModel;
class QLabel;
class QListView;
class QStackedWidget;
class QTreeView;

// A file list with the two view styles of the panes: "List" (names in
// columns) and "Details" (one row per entry with its columns). Both views
// share one model and one selection, so switching keeps the selection.
class FileListView : public QWidget {
    Q_OBJECT

public:
    enum class Style { List, Details };

    explicit FileListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const;
    QItemSelectionModel* selectionModel() const;

    void SetStyle(Style style);
    Style CurrentStyle() const { return style_; }

    // The view now on screen, for key, drag and context-menu handling.
    QAbstractItemView* ActiveView() const;
    QTreeView* DetailsView() const { return details_; }
    QListView* ListView() const { return list_; }

    // Drops land on the views' viewports, where rows are found under the pointer.
    void SetAcceptDrops(bool accept);

    // Background colour of both views (the remote list shows the connection kind).
    void SetBaseColour(const QColor& colour);
    QColor BaseColour() const;
    void SetFontPointSize(int points);

    // The selected rows in display order.
    QList<int> SelectedRows() const;
    // Makes row the current and only selected row and scrolls it into view.
    void SelectOnlyRow(int row);

    // The column that takes the free width when the view grows and gives it back when it shrinks.
    void SetFillColumn(int column);
    // A hint shown in the middle of the view while it has no rows; empty shows none.
    void SetPlaceholderText(const QString& text);
    QString PlaceholderText() const;
    bool PlaceholderShown() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void selectionChanged();
    void activated(int row);

private:
    void ShareSelection();
    void UpdatePlaceholder();
    void FitFillColumn(int oldViewportWidth, int newViewportWidth);

    QStackedWidget* stack_ = nullptr;
    QTreeView* details_ = nullptr;
    QListView* list_ = nullptr;
    Style style_ = Style::Details;
    QLabel* placeholder_ = nullptr;
    int fillColumn_ = -1;
};
