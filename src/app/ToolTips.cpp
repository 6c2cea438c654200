#include "app/ToolTips.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QProxyStyle>
#include <QString>
#include <QToolTip>
#include <QWidget>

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
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The text Qt gives an action without a tip of its own: its text without "..." and mnemonics.
QString TextAsTip(QString text) {
    text.remove(QStringLiteral("..."));
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&')
            text.remove(i, 1);
    }
    return text.trimmed();
}

// A menu shows its actions' tips for Qt's own time; this shows them as it would, with ours.
bool ShowMenuTip(QMenu& menu, const QHelpEvent& request) {
    QAction* action = menu.actionAt(request.pos());
    if (action == nullptr)
        return false;
    const QString tip = action->toolTip();
    if (tip.isEmpty() || tip == TextAsTip(action->text()))
        QToolTip::hideText();
    else
        QToolTip::showText(request.globalPos(), tip, &menu, menu.actionGeometry(action), kStayMs);
    return true;
}

// Swallows tool-tip requests of every widget while hints are off. Otherwise a tip stays kStayMs:
// Qt hides one after about ten seconds unless it is told a time.
class ToolTipGate : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return QObject::eventFilter(watched, event);
        if (!g_enabled)
            return true;
        auto* widget = static_cast<QWidget*>(watched);
        auto* menu = qobject_cast<QMenu*>(widget);
        if (menu != nullptr && menu->toolTipsVisible() && ShowMenuTip(*menu, *static_cast<QHelpEvent*>(event)))
            return true;
        if (widget->toolTipDuration() < 0)
            widget->setToolTipDuration(kStayMs);
        return false;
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
