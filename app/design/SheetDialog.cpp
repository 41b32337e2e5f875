#include "app/design/SheetDialog.hpp"

#include <QKeyEvent>
#include <QPainter>

#include "app/design/DesignKit.hpp"

namespace kestravo {

using namespace palvenor;

SheetDialog::SheetDialog(QWidget* parent) : QDialog(parent) {
    setWindowModality(Qt::WindowModal);
    applyAppAccent(this);
}

void SheetDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        defaultAction();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SheetDialog::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), systemColor(SystemColor::windowBackground, KitEnvironment::of(this).dark()));
}

}
