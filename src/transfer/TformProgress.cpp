/*
 * Builds the progress window once in the constructor and reuses it. Open resets it for each
 * operation, the engine then feeds the action label, bars, activity dot and report list, and
 * Finish ends the run. While finished_ is false the window refuses to close, so Abort stays
 * reachable; Finish then either closes it or turns Abort into Close. Each report line keeps its
 * ReportState in the item under kStateRole beside a cached icon, so the index returned by
 * AddReportLine is enough to change or read that state later. The buttons reach the owner through
 * the abortClicked, fullSpeedClicked and minimiseClicked signals.
 */
#include "transfer/TformProgress.h"

#include "config/Config.h"
#include "facade/UiFacade.h"
#include "transfer/ProgressBar64.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Item data role holding each report line's ReportState as an int, which ReportLineState reads
// back.
constexpr int kStateRole = Qt::UserRole + 1;
const char* const kStoragePath = "/storage/";

// The icon for a report line's state; None gets an empty icon, so the line shows no mark.
QIcon StateIcon(const QStyle& style, ReportState state) {
    switch (state) {
    case ReportState::Failed:
        return style.standardIcon(QStyle::SP_MessageBoxCritical);
    case ReportState::Done:
        return style.standardIcon(QStyle::SP_DialogApplyButton);
    case ReportState::Complete:
        return style.standardIcon(QStyle::SP_DialogOkButton);
    case ReportState::Aborted:
        return style.standardIcon(QStyle::SP_BrowserStop);
    case ReportState::None:
        break;
    }
    return {};
}

// A 10 by 10 antialiased filled circle on a transparent background, the same size as the fixed
// shpActivity label.
QPixmap Dot(const QColor& colour) {
    QPixmap dot(10, 10);
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(dot.rect());
    return dot;
}

}  // namespace

TformProgress::TformProgress(QWidget* owner)
    : QWidget(owner, Qt::Tool), litDot_(Dot(QColor(0x00, 0xc0, 0x00))), darkDot_(Dot(QColor(0xc0, 0xc0, 0xc0))) {
    // Slot i of stateIcons_ holds the icon of the state whose value is i, so AddReportLine and
    // SetReportState can index it by the state.
    for (std::size_t state = 0; state < stateIcons_.size(); ++state)
        stateIcons_[state] = StateIcon(*style(), static_cast<ReportState>(state));
    setObjectName("formProgress");
    setWindowTitle("Transfer Progress");
    BuildLayout();
    // Single-shot: each Open restarts it, and kStorageShownMs (20 s) later the storage link is
    // hidden.
    storageTimer = new QTimer(this);
    storageTimer->setObjectName("storageTimer");
    storageTimer->setSingleShot(true);
    storageTimer->setInterval(kStorageShownMs);
    connect(storageTimer, &QTimer::timeout, lblStorage, &QWidget::hide);
    connect(btnDetails, &QPushButton::clicked, this, [this] { SetDetailsShown(!DetailsShown()); });
    connect(cbFullSpeed, &QCheckBox::clicked, this, &TformProgress::fullSpeedClicked);
    connect(btnMinimise, &QPushButton::clicked, this, &TformProgress::minimiseClicked);
    connect(btnAbort, &QPushButton::clicked, this, &TformProgress::OnButton);
    // The href in the label text is not used; activating the link opens the storage page on the
    // host from the program settings.
    connect(lblStorage, &QLabel::linkActivated, this,
            [] { OpenWebAddress(HttpAddress(TheProgramSettings().makerHost, kStoragePath)); });
}

void TformProgress::BuildLayout() {
    auto* layout = new QVBoxLayout(this);

    auto* actionRow = new QHBoxLayout;
    shpActivity = new QLabel(this);
    shpActivity->setObjectName("shpActivity");
    shpActivity->setFixedSize(10, 10);
    lblAction = new QLabel(this);
    lblAction->setObjectName("lblAction");
    lblCurrentFile = new QLabel(this);
    lblCurrentFile->setObjectName("lblCurrentFile");
    lblCurrentFile->setMinimumWidth(50);
    // The Ignored width policy keeps a long file name from widening the window; ShowFileName
    // instead elides the text to whatever width the label gets.
    lblCurrentFile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    actionRow->addWidget(shpActivity);
    actionRow->addWidget(lblAction);
    actionRow->addWidget(lblCurrentFile, 1);
    layout->addLayout(actionRow);

    // Takes the member pointers by reference, so each call fills its own caption and bar members
    // and stacks them in the main layout.
    const auto addBar = [this, layout](QLabel*& caption, TProgressBar64*& bar, const char* text, const char* name,
                                       const char* hint) {
        caption = new QLabel(text, this);
        bar = new TProgressBar64(this);
        bar->setObjectName(name);
        bar->setToolTip(hint);
        caption->setToolTip(hint);
        layout->addWidget(caption);
        layout->addWidget(bar);
    };
    addBar(lblFileCaption, progFile, "Current File", "progFile", "Progress of the  current file");
    addBar(lblTotalCaption, progTotal, "All Files", "progTotal", "Progress of complete operation");

    auto* counterRow = new QHBoxLayout;
    lblAllFiles = new QLabel(this);
    lblAllFiles->setObjectName("lblAllFiles");
    lblAllFiles->setToolTip("Transfer counter");
    lblRate = new QLabel(this);
    lblRate->setObjectName("lblRate");
    lblRate->setToolTip("Current rate and the time left");
    counterRow->addWidget(lblAllFiles);
    counterRow->addStretch(1);
    counterRow->addWidget(lblRate);
    layout->addLayout(counterRow);

    auto* buttonRow = new QHBoxLayout;
    btnDetails = new QPushButton("Details", this);
    btnDetails->setObjectName("btnDetails");
    btnDetails->setToolTip("Show progress details");
    cbFullSpeed = new QCheckBox("Full Speed", this);
    cbFullSpeed->setObjectName("cbFullSpeed");
    cbFullSpeed->setToolTip("Transfer at maximum speed");
    btnMinimise = new QPushButton("Minimise", this);
    btnMinimise->setObjectName("btnMinimise");
    btnMinimise->setToolTip("Minimise Parvane");
    btnAbort = new QPushButton("Abort", this);
    btnAbort->setObjectName("btnAbort");
    buttonRow->addWidget(btnDetails);
    buttonRow->addWidget(cbFullSpeed);
    buttonRow->addStretch(1);
    buttonRow->addWidget(btnMinimise);
    buttonRow->addWidget(btnAbort);
    layout->addLayout(buttonRow);

    lblStorage = new QLabel("<a href=\"storage\">Need Secure Online Storage?</a>", this);
    lblStorage->setObjectName("lblStorage");
    lblStorage->setToolTip("Find out about secure online storage");
    layout->addWidget(lblStorage);

    pnlDetails = new QWidget(this);
    pnlDetails->setObjectName("pnlDetails");
    auto* detailsLayout = new QVBoxLayout(pnlDetails);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    lvReport = new QListWidget(pnlDetails);
    lvReport->setObjectName("lvReport");
    // One line per file: with rows of one height, adding a line does not lay out all the others.
    lvReport->setUniformItemSizes(true);
    detailsLayout->addWidget(lvReport);
    // A fixed height lets SetDetailsShown grow or shrink the window by exactly kDetailsHeight.
    pnlDetails->setFixedHeight(kDetailsHeight);
    pnlDetails->hide();
    layout->addWidget(pnlDetails);
    layout->addStretch(1);

    // Activating the layout first makes height() the laid-out height, so the window starts 420
    // wide at its natural height.
    layout->activate();
    resize(420, height());
    ShowActivity();
}

void TformProgress::Open(bool showDetails, bool fullSpeedOffered) {
    // Cleared so that closeEvent refuses to close until Finish.
    finished_ = false;
    cbFullSpeed->setChecked(false);
    cbFullSpeed->setVisible(fullSpeedOffered);
    lvReport->clear();
    // A previous Finish may have left the button reading Close.
    btnAbort->setText("Abort");
    btnAbort->setEnabled(true);
    if (DetailsShown() != showDetails)
        SetDetailsShown(showDetails);
    lblRate->clear();
    lblStorage->show();
    // Restarts the 20 s countdown that hides the storage link shown above.
    storageTimer->start();
    show();
    raise();
    btnAbort->setFocus();
}

void TformProgress::Finish() {
    // Set before close(), because closeEvent ignores any close while finished_ is false.
    finished_ = true;
    if (!DetailsShown()) {
        close();
        return;
    }
    btnAbort->setEnabled(true);
    btnAbort->setText("Close");
}

bool TformProgress::DetailsShown() const { return !pnlDetails->isHidden(); }

void TformProgress::SetDetailsShown(bool shown) {
    // Without this return a repeated call would change the height twice for a single panel change.
    if (DetailsShown() == shown)
        return;
    // For example, a window 200 high becomes 360 when the details are shown and 200 again when
    // they are hidden.
    const int change = shown ? kDetailsHeight : -kDetailsHeight;
    pnlDetails->setVisible(shown);
    resize(width(), height() + change);
}

void TformProgress::SetAction(const std::string& action, const std::string& fileName) {
    lblAction->setText(QString::fromStdString(action));
    SetFileName(fileName);
}

void TformProgress::SetFileName(const std::string& fileName) {
    fileName_ = fileName;
    ShowFileName();
}

void TformProgress::ShowFileName() {
    const QString name = QString::fromStdString(fileName_);
    lblCurrentFile->setToolTip(name);
    // Elided to the label's current width, with the full name in the tooltip; resizeEvent redoes
    // this because the fit depends on the width.
    lblCurrentFile->setText(lblCurrentFile->fontMetrics().elidedText(name, Qt::ElideRight, lblCurrentFile->width()));
}

int TformProgress::AddReportLine(const std::string& text, ReportState state) {
    auto* item = new QListWidgetItem(QString::fromStdString(text), lvReport);
    item->setData(kStateRole, static_cast<int>(state));
    // The returned index is the handle for SetReportState and ReportLineState; here lines are only
    // appended, so an index stays valid until Open clears the list.
    item->setIcon(stateIcons_[static_cast<std::size_t>(state)]);
    // Scrolling lays the list out at once; lines added within one pass of the event loop share it.
    if (!scrollPending_) {
        scrollPending_ = true;
        // One zero-delay scroll per event-loop pass: 50 lines added in one pass cause a single
        // scroll, not 50.
        QTimer::singleShot(0, this, [this] {
            scrollPending_ = false;
            lvReport->scrollToBottom();
        });
    }
    return lvReport->count() - 1;
}

void TformProgress::SetReportState(int line, ReportState state) {
    // An index outside the list gives no item, and the call then does nothing.
    QListWidgetItem* item = lvReport->item(line);
    if (!item)
        return;
    item->setData(kStateRole, static_cast<int>(state));
    item->setIcon(stateIcons_[static_cast<std::size_t>(state)]);
}

ReportState TformProgress::ReportLineState(int line) const {
    const QListWidgetItem* item = lvReport->item(line);
    return item ? static_cast<ReportState>(item->data(kStateRole).toInt()) : ReportState::None;
}

void TformProgress::SetActivity(bool on) {
    // Turning activity on lights the dot at once; turning it off darkens it.
    activity_ = on;
    lit_ = on;
    ShowActivity();
}

void TformProgress::BlinkActivity() {
    // Toggles regardless of activity_, so each progress step flips the dot between its two
    // pixmaps.
    lit_ = !lit_;
    ShowActivity();
}

void TformProgress::ShowActivity() {
    shpActivity->setPixmap(lit_ ? litDot_ : darkDot_);
}

void TformProgress::SetAbortEnabled(bool enabled) { btnAbort->setEnabled(enabled); }

void TformProgress::OnButton() {
    // After Finish the button reads Close and closes the window; before that, it asks the owner to
    // abort.
    if (finished_)
        close();
    else
        emit abortClicked();
}

void TformProgress::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Minimising through the window manager is reported just like the Minimise button, after the
    // base class has handled the change.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        emit minimiseClicked();
}

void TformProgress::closeEvent(QCloseEvent* event) {
    // While an operation runs this window holds its only Abort button.
    if (!finished_)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void TformProgress::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Re-elides the file name to the new label width.
    ShowFileName();
}
