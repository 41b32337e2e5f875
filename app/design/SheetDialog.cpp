/*
 * Makes a dialog behave as a sheet over another window, and builds the buttons, labels and tables
 * put in it. Showing it lays a scrim on the parent's window and hiding it takes the scrim away, so
 * the two events work as a pair around scrim_. Return goes through keyPressEvent to defaultAction,
 * which clicks the button given to setDefaultButton; other keys, Esc among them, are left to
 * QDialog.
 */
#include "app/design/SheetDialog.hpp"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>
#include <QHeaderView>
#include <QTableView>

#include "app/design/DesignKit.hpp"
#include "app/design/SheetScrim.hpp"

#include "kit/ui/HazelSurfaces.hpp"
#include "kit/ui/KitEnvironment.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr double kSheetRadius = 10;
constexpr int kEdgeWidth = 1;

}

SheetDialog::SheetDialog(QWidget* parent) : QDialog(parent) {
    setWindowModality(Qt::WindowModal);
    // The content stays inside the edge, so that what it draws to its borders never hides it.
    setContentsMargins(kEdgeWidth, kEdgeWidth, kEdgeWidth, kEdgeWidth);
    applyAppAccent(this);
}

// The scrim is a child of the window beneath, so it would outlive the sheet, and hiding done by
// ~QDialog no longer reaches this class's hideEvent. If that window went first, the QPointer is
// already null and the delete does nothing.
SheetDialog::~SheetDialog() { delete scrim_; }

void SheetDialog::setDefaultButton(QAbstractButton* button) { defaultButton_ = button; }

void SheetDialog::defaultAction() {
    if (defaultButton_ && defaultButton_->isEnabled() && defaultButton_->isVisible()) defaultButton_->click();
}

void SheetDialog::keyPressEvent(QKeyEvent* event) {
    // Return is consumed even when defaultAction clicks nothing; passed on, it could make QDialog
    // click a default push button of its own.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        defaultAction();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SheetDialog::paintEvent(QPaintEvent*) {
    const bool dark = KitEnvironment::of(this).dark();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path: moved in by 0.5, the edge of a sheet 400 wide runs from 0.5 to
    // 399.5, and its stroke stays inside the widget.
    const double half = kEdgeWidth / 2.0;
    const QRectF edge = QRectF(rect()).adjusted(half, half, -half, -half);
    painter.setPen(QPen(systemColor(SystemColor::separator, dark), kEdgeWidth));
    painter.setBrush(systemColor(SystemColor::windowBackground, dark));
    painter.drawPath(roundedPath(edge, kSheetRadius));
}

void SheetDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a sheet in a window of its own lies over another window; one hosted inside a window
    // (as snapshot mode shows it) has nothing beneath it to dim.
    if (!scrim_ && isWindow() && parentWidget()) scrim_ = new SheetScrim(parentWidget()->window());
}

void SheetDialog::hideEvent(QHideEvent* event) {
    if (scrim_) {
        // Hidden at once, since deleteLater waits for the event loop; the null pointer lets the
        // next showEvent make a new scrim.
        scrim_->hide();
        scrim_->deleteLater();
        scrim_ = nullptr;
    }
    QDialog::hideEvent(event);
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

// This adds the key hint alone: in a SheetDialog, Return clicks the button once it is passed to
// setDefaultButton.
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
