#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QTimer;

// The about box, also shown as the start-up splash: borderless and on top, closed by a click
// anywhere or, as a splash, by its timer. A click on the picture opens the maker's home page.
class TdlgAbout : public QDialog {
    Q_OBJECT

public:
    explicit TdlgAbout(QWidget* parent = nullptr);

    // Shows the box without blocking, painted at once, and closes it after two seconds.
    void ShowAsSplash();
    // Centred on the parent window, or on the screen while there is none.
    void CentreOnOwner();

    std::function<void()> OnPictureClicked;

    QLabel* lblProduct = nullptr;
    QLabel* lblTagLine = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblNotice = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* imgPicture = nullptr;
    QTimer* Timer1 = nullptr;

    static constexpr int kWidth = 391;
    static constexpr int kHeight = 273;
    static constexpr int kSplashMs = 2 * 1000;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
