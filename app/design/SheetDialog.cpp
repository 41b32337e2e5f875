#include "app/design/SheetDialog.hpp"

#include <QAbstractButton>
#include <QPainter>
#include <QProgressBar>
#include <QShortcut>

#include "kit/ui/KitEnvironment.hpp"

namespace kestravo {

using namespace palvenor;

SheetDialog::SheetDialog(QWidget* parent) : QDialog(parent) { setWindowModality(Qt::WindowModal); }

void SheetDialog::setDefaultButton(QAbstractButton* button) {
    // Only a sheet with a default button takes Return away from its fields.
    if (!defaultButton_) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, [this] {
                if (defaultButton_->isEnabled() && defaultButton_->isVisible()) defaultButton_->click();
            });
        }
    }
    defaultButton_ = button;
}

void SheetDialog::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), systemColor(SystemColor::windowBackground, KitEnvironment::of(this).dark()));
}

QProgressBar* busyIndicator(const QString& name, QWidget* parent) {
    auto* indicator = new QProgressBar(parent);
    indicator->setRange(0, 0);
    indicator->setTextVisible(false);
    indicator->setFixedSize(48, 6);
    indicator->setAccessibleName(name);
    return indicator;
}

Divider::Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

void Divider::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), systemColor(SystemColor::separator, KitEnvironment::of(this).dark()));
}

}
