/*
 * Declares a QProgressBar whose 64-bit value and maximum live in a CProgressValues and are drawn
 * through the widget's int range; setting the mode, caption, maximum or value redraws it.
 */
#pragma once

#include "transfer/ProgressScale.h"

#include <QProgressBar>

#include <cstdint>
#include <string>

// A progress bar for byte counts beyond what the widget's int range holds.
class TProgressBar64 : public QProgressBar {
    Q_OBJECT

public:
    enum class Colour { Blue, Purple };
    enum class TextMode { None, Caption, Percentage };

    explicit TProgressBar64(QWidget* parent = nullptr);

    void SetColour(Colour colour);
    void SetTextMode(TextMode mode);
    void SetCaption(const std::string& caption);
    void SetMaximum64(std::int64_t maximum);
    void SetValue64(std::int64_t value);

    Colour BarColour() const { return colour_; }
    TextMode Mode() const { return mode_; }
    const std::string& Caption() const { return caption_; }
    std::int64_t Maximum64() const { return values_.Maximum(); }
    std::int64_t Value64() const { return values_.Value(); }
    // Overridden so that Caption mode shows the caption in place of the percentage.
    QString text() const override;

private:
    void Redraw();

    // The real 64-bit figures; the widget's own range holds only their scaled form.
    CProgressValues values_;
    Colour colour_ = Colour::Blue;
    TextMode mode_ = TextMode::None;
    std::string caption_;
};
