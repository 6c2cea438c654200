#include "app/ToolTips.h"

#include <QApplication>
#include <QEvent>
#include <QProxyStyle>

namespace {

constexpr int kWakeUpMs = 1500;
constexpr int kStayMs = 15000;

bool g_enabled = true;

class ToolTipTimingStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay)
            return kWakeUpMs;
        if (hint == SH_ToolTip_FallAsleepDelay)
            return kStayMs;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Swallows tool-tip requests of every widget while hints are off.
class ToolTipGate : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!g_enabled && event->type() == QEvent::ToolTip)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

void InstallGate() {
    static bool installed = false;
    if (installed || qApp == nullptr)
        return;
    installed = true;
    qApp->installEventFilter(new ToolTipGate(qApp));
}

}  // namespace

void InstallToolTipTiming() {
    QApplication::setStyle(new ToolTipTimingStyle);
    InstallGate();
}

void SetToolTipsEnabled(bool enabled) {
    g_enabled = enabled;
    InstallGate();
}

bool ToolTipsEnabled() { return g_enabled; }
