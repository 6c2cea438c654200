#pragma once

#include "model/FileListView.h"
#include "model/IconCache.h"
#include "remote/RemotePane.h"
#include "session/SessionFixture.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeView>

#include <memory>
#include <string>
#include <vector>

// A remote pane over its own widgets, driven by a session without a window.
class RemotePaneTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        auto* folderBox = new QComboBox(&host);
        folderBox->setEditable(true);
        folderBox->setInsertPolicy(QComboBox::NoInsert);
        widgets = {new FileListView(&host), new QTreeView(&host), folderBox,       new QLabel(&host),
                   new QLabel(&host),       new QLabel(&host),    new QAction(&host), new QAction(&host),
                   new QAction(&host),      new QAction(&host),   new QAction(&host), new QAction(&host)};
        pane = std::make_unique<RemotePane>(*session, icons, widgets);
    }
    void TearDown() override {
        SessionTest::TearDown();
        pane.reset();
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& item : pane->Entries())
            names.push_back(item->Name);
        return names;
    }

    // Selects exactly the rows of these names.
    void Select(const std::vector<std::string>& names) {
        QItemSelectionModel* selection = widgets.list->selectionModel();
        selection->clearSelection();
        int row = 0;
        for (const auto& item : pane->Entries()) {
            for (const std::string& name : names)
                if (item->Name == name)
                    selection->select(widgets.list->model()->index(row, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
            ++row;
        }
    }

    void SendKey(int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(widgets.list->ActiveView(), &press);
    }

    QWidget host;
    IconCache icons;
    RemotePane::Widgets widgets;
    std::unique_ptr<RemotePane> pane;
    std::unique_ptr<TestServer> server;
};
