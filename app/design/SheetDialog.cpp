#include "app/design/SheetDialog.hpp"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>
#include <QHeaderView>
#include <QTableView>

#include "app/design/DesignKit.hpp"

#include "kit/ui/KitEnvironment.hpp"

namespace kestravo {

using namespace palvenor;

SheetDialog::SheetDialog(QWidget* parent) : QDialog(parent) {
    setWindowModality(Qt::WindowModal);
    applyAppAccent(this);
}

void SheetDialog::setDefaultButton(QAbstractButton* button) { defaultButton_ = button; }

void SheetDialog::defaultAction() {
    if (defaultButton_ && defaultButton_->isEnabled() && defaultButton_->isVisible()) defaultButton_->click();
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

HazelCapsuleButton* capsuleButton(const QString& text, HazelCapsuleButtonStyle::Prominence prominence,
                                  std::optional<QString> keycap, const char* objectName, QWidget* parent) {
    auto* button = new HazelCapsuleButton(
        text, hazelCapsule(prominence, HazelCapsuleButtonStyle::Size::regular, std::move(keycap)), parent);
    button->setObjectName(QString::fromLatin1(objectName));
    return button;
}

HazelCapsuleButton* cancelButton(const QString& text, const char* objectName, QWidget* parent) {
    return capsuleButton(text, HazelCapsuleButtonStyle::Prominence::secondary, QStringLiteral("esc"), objectName,
                         parent);
}

HazelCapsuleButton* defaultActionButton(const QString& text, const char* objectName, QWidget* parent) {
    return capsuleButton(text, HazelCapsuleButtonStyle::Prominence::accent, QStringLiteral(u"\u21A9"), objectName,
                         parent);
}

KitLabel* textLine(const QString& text, PalvenorType::Style style, SystemColor color, QWidget* parent) {
    return new KitLabel(text, rampFont(style), Paint::system(color), parent);
}

QTableView* insetTable(QAbstractItemModel* model, const char* objectName, const QString& accessibleName,
                       QWidget* parent) {
    auto* table = new QTableView(parent);
    table->setObjectName(QString::fromLatin1(objectName));
    table->setAccessibleName(accessibleName);
    table->setTabKeyNavigation(false);
    table->setModel(model);
    table->setAlternatingRowColors(true);
    table->setShowGrid(false);
    table->setFrameShape(QFrame::NoFrame);
    table->verticalHeader()->hide();
    return table;
}

}
