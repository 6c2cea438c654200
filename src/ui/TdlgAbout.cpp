/*
 * Builds a borderless, always-on-top box of fixed size kWidth by kHeight, with product texts, a
 * picture and the single-shot Timer1. It is used either run as a dialog or through ShowAsSplash,
 * which shows it without blocking and starts the timer. Every way of closing it goes through the
 * overridden done, which stops the timer first. A press on the picture is caught by eventFilter
 * and calls OnPictureClicked before closing. A press anywhere else on the box closes it through
 * mousePressEvent.
 */
#include "ui/TdlgAbout.h"

#include "app/VersionString.h"
#include "ui/ProductPicture.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Takes the label's own font and changes only the point size and weight.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int pointSize, bool bold) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

}  // namespace

TdlgAbout::TdlgAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("dlgAbout");
    setFixedSize(kWidth, kHeight);
    // The type selector applies to the box itself, not to its child labels.
    setStyleSheet("TdlgAbout { background: white; border: 1px solid #1d2b3a; }");

    lblProduct = MakeLabel(this, "lblProduct", kProductName, 20, true);
    lblTagLine = MakeLabel(this, "lblTagLine", kProductTagLine, 10, false);
    lblVersion = MakeLabel(this, "lblVersion",
                           QString("Version ") + QString::fromStdString(AboutVersionText(
                                                     kVersionMajor, kVersionMinor, kReleaseLetter, kBetaNumber)),
                           9, false);
    lblNotice = MakeLabel(this, "lblNotice", QString("Copyright \u00a9 %1. All rights reserved.").arg(kMakerName), 8,
                          false);
    lblDescription = MakeLabel(this, "lblDescription",
                               "Your computer's folders on the left, the FTP server's on the right: "
                               "browse both and move files and whole folder trees either way.",
                               8, false);
    lblDescription->setWordWrap(true);
    imgPicture = new QLabel(this);
    imgPicture->setObjectName("imgPicture");
    imgPicture->setPixmap(ProductPicture());
    imgPicture->setCursor(Qt::PointingHandCursor);
    // The filter sees the picture's presses before the label does, so a click there calls
    // OnPictureClicked instead of only reaching mousePressEvent.
    imgPicture->installEventFilter(this);

    auto* texts = new QVBoxLayout;
    texts->addWidget(lblProduct);
    texts->addWidget(lblTagLine);
    texts->addSpacing(8);
    texts->addWidget(lblVersion);
    texts->addWidget(lblNotice);
    texts->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(imgPicture, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->addLayout(top, 1);
    layout->addWidget(lblDescription);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setSingleShot(true);
    Timer1->setInterval(kSplashMs);
    // Expiry closes the box as Rejected, the same result a click gives.
    connect(Timer1, &QTimer::timeout, this, [this] { done(QDialog::Rejected); });
}

// Example: an owner frame at (100,100) sized 1000 by 800 has centre (600,500); minus half of 391
// by 273, that is (195,136), the box moves to (405,364).
void TdlgAbout::CentreOnOwner() {
    // Hidden or missing owners fall back to the primary screen's available area.
    const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    QRect area;
    if (owner != nullptr && owner->isVisible())
        area = owner->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void TdlgAbout::ShowAsSplash() {
    CentreOnOwner();
    // repaint and processEvents draw the box now, even if the caller does not return to the event
    // loop for a while.
    show();
    repaint();
    QApplication::processEvents();
    Timer1->start();
}

void TdlgAbout::mousePressEvent(QMouseEvent* event) {
    event->accept();
    done(QDialog::Rejected);
}

// Returning true consumes the press, so the label never handles it after the box is closed.
bool TdlgAbout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == imgPicture && event->type() == QEvent::MouseButtonPress) {
        if (OnPictureClicked)
            OnPictureClicked();
        done(QDialog::Rejected);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TdlgAbout::done(int result) {
    // Stopping here keeps a pending timeout from calling done again on a box already closed.
    Timer1->stop();
    QDialog::done(result);
}
