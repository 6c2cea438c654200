#pragma once

#include "model/FileListView.h"
#include "model/IconCache.h"
#include "remote/RemotePane.h"
#include "session/SessionFixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>

#include <memory>
#include <string>
#include <vector>

// A remote pane by itself, driven by a session without a window.
class RemotePaneTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        pane = std::make_unique<RemotePane>(*session, icons);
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
        QItemSelectionModel* selection = pane->List().selectionModel();
        selection->clearSelection();
        int row = 0;
        for (const auto& item : pane->Entries()) {
            for (const std::string& name : names)
                if (item->Name == name)
                    selection->select(pane->List().model()->index(row, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
            ++row;
        }
    }

    void SendKey(int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(pane->List().ActiveView(), &press);
    }

    // A footer value by its name: lblFiles, lblBytes or lblTotalSize.
    QString Footer(const char* name) const { return pane->findChild<QLabel*>(name)->text(); }

    QWidget host;  // a window for what the tests build beside the pane
    IconCache icons;
    std::unique_ptr<RemotePane> pane;
    std::unique_ptr<TestServer> server;
};
