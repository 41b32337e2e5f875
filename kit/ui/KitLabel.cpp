#include "kit/ui/KitLabel.hpp"

#include <QEvent>

#include <algorithm>

namespace palvenor {

KitLabel::KitLabel(const QString& text, const QFont& font, Paint color, QWidget* parent)
    : QLabel(parent), color_(std::move(color)) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(font);
    refreshColor();
}

void KitLabel::setColor(Paint color) {
    color_ = std::move(color);
    refreshColor();
}

int KitLabel::heightForWidth(int width) const { return QLabel::heightForWidth(std::min(width, maximumWidth())); }

bool KitLabel::event(QEvent* event) {
    if (takesEnvironmentAgain(event)) refreshColor();
    return QLabel::event(event);
}

void KitLabel::refreshColor() {
    QPalette palette = this->palette();
    const QColor color = color_.resolve(KitEnvironment::of(this));
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::WindowText, color);
    }
    setPalette(palette);
}

QString plainToolTip(const QString& text) {
    return QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>");
}

} // namespace palvenor
