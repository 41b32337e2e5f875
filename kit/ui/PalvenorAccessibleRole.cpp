/*
 * Stores a widget's accessibility role as a dynamic property, which a factory installed on the
 * first call reads when Qt makes the widget's interface.
 */
#include "kit/ui/PalvenorAccessibleRole.hpp"

#include <QAccessibleWidget>
#include <QWidget>

namespace palvenor {

namespace {

constexpr const char* kRoleProperty = "palvenorAccessibleRole";

QAccessibleInterface* roleInterface(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    const QVariant role = widget ? widget->property(kRoleProperty) : QVariant();
    // Null lets Qt try its other factories, so widgets without the property keep their usual
    // interface.
    return role.isValid() ? new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt())) : nullptr;
}

}

void setAccessibleRole(QWidget* widget, QAccessible::Role role) {
    static const bool installed = (QAccessible::installFactory(roleInterface), true);
    Q_UNUSED(installed);
    widget->setProperty(kRoleProperty, static_cast<int>(role));
}

}
