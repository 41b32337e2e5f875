/*
 * Paints a dimming layer as the topmost child of a window. The constructor shows it at once and
 * makes it the window's event filter, through which it keeps its size and its place on top.
 */
#include "app/design/SheetScrim.hpp"

#include <QEvent>
#include <QPainter>

#include "kit/ui/KitEnvironment.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr double kLightDimming = 0.18;
constexpr double kDarkDimming = 0.40;

}

SheetScrim::SheetScrim(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("sheetScrim"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(window->rect());
    window->installEventFilter(this);
    raise();
    show();
}

bool SheetScrim::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        // A new direct child is stacked above its siblings, so the scrim must be raised over it
        // again.
        if (event->type() == QEvent::ChildAdded) raise();
    }
    return false;
}

void SheetScrim::paintEvent(QPaintEvent*) {
    const bool dark = KitEnvironment::of(this).dark();
    QPainter(this).fillRect(rect(), black(dark ? kDarkDimming : kLightDimming));
}

}
