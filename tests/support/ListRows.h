#pragma once

#include "model/FileListView.h"
#include "support/WaitFor.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>

#include <gtest/gtest.h>

#include <string>

// Selects the row of list whose first column reads name, once the list shows it.
inline void SelectName(FileListView* list, const std::string& name) {
    QAbstractItemModel* model = list->model();
    const auto rowOf = [model, &name] {
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data().toString().toStdString() == name)
                return row;
        return -1;
    };
    ASSERT_TRUE(WaitFor([&] { return rowOf() >= 0; })) << name;
    list->selectionModel()->select(model->index(rowOf(), 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
