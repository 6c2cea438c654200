#include "transfer/ProgressBar64.h"

#include <QPalette>

#include <algorithm>

TProgressBar64::TProgressBar64(QWidget* parent) : QProgressBar(parent) {
    setAlignment(Qt::AlignCenter);
    setFormat(QStringLiteral("%p%"));
    SetColour(Colour::Blue);
    Redraw();
}

void TProgressBar64::SetColour(Colour colour) {
    colour_ = colour;
    QPalette shades = palette();
    shades.setColor(QPalette::Highlight, colour == Colour::Blue ? QColor(0x1e, 0x5a, 0xc8) : QColor(0x80, 0x20, 0x90));
    setPalette(shades);
}

void TProgressBar64::SetTextMode(TextMode mode) {
    mode_ = mode;
    Redraw();
}

void TProgressBar64::SetCaption(const std::string& caption) {
    caption_ = caption;
    Redraw();
}

void TProgressBar64::SetMaximum64(std::int64_t maximum) {
    values_.SetMaximum(maximum);
    values_.SetValue(std::min(values_.Value(), values_.Maximum()));
    Redraw();
}

void TProgressBar64::SetValue64(std::int64_t value) {
    values_.SetValue(value);
    Redraw();
}

void TProgressBar64::Redraw() {
    // The widget would paint at once on each visible change of its value, several times for one
    // step of a transfer; held here, the changes are painted together on the next pass.
    setUpdatesEnabled(false);
    // An empty range would turn the bar into a busy indicator.
    setRange(0, std::max(values_.DrawnMaximum(), 1));
    setValue(values_.DrawnValue());
    setTextVisible(mode_ != TextMode::None);
    setUpdatesEnabled(true);
}

// The caption is shown as it is, never read as a format.
QString TProgressBar64::text() const {
    return mode_ == TextMode::Caption ? QString::fromStdString(caption_) : QProgressBar::text();
}
