/*
 * Tests two small windows on their own, driven by real Qt events: the splash and about box, and
 * the notice shown while an aborted transfer is cleaned up. WaitUntil runs the event loop until a
 * condition holds or ten seconds pass, which lets the splash's two-second timer fire. Click
 * delivers a single left-button press to a widget.
 */
#include "app/VersionString.h"
#include "ui/TdlgAbout.h"
#include "ui/TformCleanUp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTimer>

namespace {

// Events are processed in slices of at most 50 ms. The condition is evaluated once more at the
// end, so a state reached on the last pass still counts.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < timeoutMs)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return condition();
}

// Only a press is sent, with no release. The point (5, 5) lies inside the widget, and its global
// position comes from mapToGlobal.
void Click(QWidget* widget) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

TEST(TdlgAbout, SplashShowsProductAndClosesAfterTwoSeconds) {
    TdlgAbout splash;
    EXPECT_EQ(splash.size(), QSize(391, 273));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(splash.lblProduct->text(), "Parvane");
    // The version label ends with a trailing space.
    EXPECT_EQ(splash.lblVersion->text().toStdString(), "Version " + VersionString() + " ");
    EXPECT_TRUE(splash.lblNotice->text().contains(kMakerName));
    EXPECT_FALSE(splash.imgPicture->pixmap().isNull());

    splash.ShowAsSplash();
    EXPECT_TRUE(splash.isVisible());
    EXPECT_EQ(splash.Timer1->interval(), 2000);
    EXPECT_TRUE(splash.Timer1->isActive());
    // Waits on the real timer, so the splash must hide by itself within the ten-second limit.
    EXPECT_TRUE(WaitUntil([&] { return !splash.isVisible(); }));
    EXPECT_FALSE(splash.Timer1->isActive());
}

TEST(TdlgAbout, AClickClosesAndThePictureOpensTheMakersPage) {
    TdlgAbout about;
    int pictureClicks = 0;
    about.OnPictureClicked = [&] { ++pictureClicks; };
    about.ShowAsSplash();
    Click(about.lblDescription);  // travels to the box
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Rejected);
    EXPECT_FALSE(about.Timer1->isActive());
    EXPECT_EQ(pictureClicks, 0);

    about.ShowAsSplash();
    // A press on the picture runs the callback exactly once and also closes the box.
    Click(about.imgPicture);
    EXPECT_EQ(pictureClicks, 1);
    EXPECT_FALSE(about.isVisible());
}

TEST(TformCleanUp, PlacesItselfBelowTheTopOfTheMainWindowEachTime) {
    QMainWindow main;
    // With an odd width of 801, integer halving matters: the notice's x is the frame's left edge
    // plus 400 minus 152, and its y is 250 below the frame's top.
    main.setGeometry(100, 80, 801, 600);
    main.show();
    TformCleanUp notice(&main);
    EXPECT_EQ(notice.size(), QSize(305, 99));
    const QList<QLabel*> lines = notice.findChildren<QLabel*>();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0]->text(), "Please wait while Parvane cleans up");
    EXPECT_EQ(lines[1]->text(), "after the aborted transfer...");
    EXPECT_TRUE(lines[0]->font().bold());
    EXPECT_EQ(notice.palette().color(QPalette::Window), QColor("navy"));

    // Two main-window positions show that the notice recomputes its place each time it is shown.
    for (const QPoint& mainAt : {QPoint(100, 80), QPoint(300, 20)}) {
        main.move(mainAt);
        // Lets the move take effect before frameGeometry is read.
        QApplication::processEvents();
        notice.show();
        const QRect frame = main.frameGeometry();
        EXPECT_EQ(notice.pos(), QPoint(frame.left() + frame.width() / 2 - 305 / 2, frame.top() + 250));
        notice.hide();
    }
}

}  // namespace
