#include "app/ToolTips.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QMenu>
#include <QPushButton>
#include <QToolTip>
#include <QWindow>

#include <functional>
#include <vector>

namespace {

// Qt's own time is about ten seconds; a tip must still be up after that and gone after fifteen.
TEST(ToolTips, StayFifteenSeconds) {
    SetToolTipsEnabled(true);
    QPushButton button("Connect");
    button.setToolTip("Connect to a site");
    button.show();
    QMenu menu;
    menu.setToolTipsVisible(true);
    QAction* site = menu.addAction("&Site");
    site->setToolTip("The comment of the site");
    QAction* plain = menu.addAction("&Plain...");

    struct Case {
        QWidget* widget;
        std::function<QPoint()> at;
        QString text;
    };
    const std::vector<Case> cases = {
        {&button, [&] { return button.rect().center(); }, "Connect to a site"},
        {&menu, [&] { return menu.actionGeometry(site).center(); }, "The comment of the site"},
    };
    for (const Case& c : cases) {
        if (c.widget == &menu)
            menu.popup(QPoint(100, 100));
        // A window becoming active hides any tip, so the request comes once it is.
        ASSERT_TRUE(WaitFor([&] {
            return c.widget->isActiveWindow() && c.widget->windowHandle() != nullptr &&
                   c.widget->windowHandle()->isExposed();
        })) << c.text.toStdString();
        QHelpEvent request(QEvent::ToolTip, c.at(), c.widget->mapToGlobal(c.at()));
        QApplication::sendEvent(c.widget, &request);
        ASSERT_TRUE(QToolTip::isVisible()) << c.text.toStdString();
        EXPECT_EQ(QToolTip::text(), c.text);
        QElapsedTimer shown;
        shown.start();
        EXPECT_FALSE(WaitFor([] { return !QToolTip::isVisible(); }, 11000)) << c.text.toStdString();
        EXPECT_TRUE(WaitFor([] { return !QToolTip::isVisible(); }, 5000)) << c.text.toStdString();
        EXPECT_LT(shown.elapsed(), 16000);
        // The hidden tip is deleted later, and its going would take the next one's place.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // An action without a tip of its own shows none, as Qt's menus do.
    const QPoint at = menu.actionGeometry(plain).center();
    QHelpEvent request(QEvent::ToolTip, at, menu.mapToGlobal(at));
    QApplication::sendEvent(&menu, &request);
    EXPECT_FALSE(QToolTip::isVisible());
}

}  // namespace
