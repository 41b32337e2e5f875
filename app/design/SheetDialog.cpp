#include "app/design/SheetDialog.hpp"

#include <QAbstractButton>
#include <QPainter>
#include <QShortcut>

#include "kit/ui/KitEnvironment.hpp"

namespace kestravo {

using namespace palvenor;

SheetDialog::SheetDialog(QWidget* parent) : QDialog(parent) {
    setWindowModality(Qt::WindowModal);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, [this] {
            if (defaultButton_ && defaultButton_->isEnabled() && defaultButton_->isVisible()) defaultButton_->click();
        });
    }
}

void SheetDialog::setDefaultButton(QAbstractButton* button) { defaultButton_ = button; }

void SheetDialog::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), systemColor(SystemColor::windowBackground, KitEnvironment::of(this).dark()));
}

Divider::Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

void Divider::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), systemColor(SystemColor::separator, KitEnvironment::of(this).dark()));
}

}
