#pragma once

#include <QDialog>
#include <QPointer>

#include <optional>

#include "app/design/SheetScrim.hpp"
#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/KitLabel.hpp"

class QAbstractButton;
class QAbstractItemModel;
class QTableView;

namespace kestravo {

// A window-modal sheet on the window background, tinted with the application accent: Return runs
// its default action from anywhere in it, as a default button would, and Esc cancels. It draws
// its own rounded edge and dims the window beneath while it is up, so that it stands apart from
// that window also where no window manager frames it.
class SheetDialog : public QDialog {
    Q_OBJECT

public:
    explicit SheetDialog(QWidget* parent = nullptr);
    ~SheetDialog() override;

    // The dimming over the window beneath, while the sheet is shown.
    SheetScrim* scrim() const { return scrim_; }

    // The button whose click is the default action, pressed by Return while it is enabled.
    void setDefaultButton(QAbstractButton* button);

protected:
    virtual void defaultAction();
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QAbstractButton* defaultButton_ = nullptr;
    QPointer<SheetScrim> scrim_;
};

// The parts sheets and screens are built from.

// A capsule button of the design system at the regular size, found by its object name.
palvenor::HazelCapsuleButton* capsuleButton(const QString& text,
                                            palvenor::HazelCapsuleButtonStyle::Prominence prominence,
                                            std::optional<QString> keycap, const char* objectName, QWidget* parent);
// Cancel, Close or Done (Escape) and the default action (Return), with their key hints.
palvenor::HazelCapsuleButton* cancelButton(const QString& text, const char* objectName, QWidget* parent);
palvenor::HazelCapsuleButton* defaultActionButton(const QString& text, const char* objectName, QWidget* parent);

// A line of text in a style of the type ramp.
palvenor::KitLabel* textLine(const QString& text, palvenor::PalvenorType::Style style, palvenor::SystemColor color,
                             QWidget* parent);

// A table in the inset style: alternating rows, no grid, frame or row numbers.
QTableView* insetTable(QAbstractItemModel* model, const char* objectName, const QString& accessibleName,
                       QWidget* parent);

}
