/*
 * Builds a small prompt that takes a name and gives back the edited text, and that can be
 * presented again and again. The caller hands the current name to present, waits for QDialog's
 * accepted signal and then reads name. The Rename button and the defaultAction override both end
 * in accept, the Cancel button in reject.
 */
#include "app/library/RenameDialog.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/design/DesignKit.hpp"
#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/KitLabel.hpp"

namespace kestravo {

using namespace palvenor;

RenameDialog::RenameDialog(QWidget* parent) : SheetDialog(parent) {
    setObjectName(QStringLiteral("renamePrompt"));
    setWindowTitle(QStringLiteral("Rename"));
    setFixedWidth(300);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    column->addWidget(new KitLabel(QStringLiteral("Rename"), rampFont(PalvenorType::Style::headline),
                                   Paint::system(SystemColor::label), this));
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("renameField"));
    field_->setPlaceholderText(QStringLiteral("Name"));
    field_->setAccessibleName(QStringLiteral("Name"));
    column->addWidget(field_);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    buttons->addStretch();
    auto* cancel = new HazelCapsuleButton(
        QStringLiteral("Cancel"),
        hazelCapsule(HazelCapsuleButtonStyle::Prominence::secondary, HazelCapsuleButtonStyle::Size::regular), this);
    cancel->setObjectName(QStringLiteral("renameCancel"));
    auto* rename = new HazelCapsuleButton(
        QStringLiteral("Rename"),
        hazelCapsule(HazelCapsuleButtonStyle::Prominence::accent, HazelCapsuleButtonStyle::Size::regular), this);
    rename->setObjectName(QStringLiteral("renameConfirm"));
    buttons->addWidget(cancel);
    buttons->addWidget(rename);
    column->addLayout(buttons);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(rename, &QAbstractButton::clicked, this, &QDialog::accept);
}

// The text is set before it is selected because setText drops any selection; with the whole name
// selected, typing replaces it.
void RenameDialog::present(const QString& name) {
    field_->setText(name);
    field_->selectAll();
    field_->setFocus();
    // open returns at once, so the answer arrives through the dialog's signals and not as a return
    // value.
    open();
}

// Gives the raw text, spaces included. After a cancel it still holds what was typed, until the
// next present.
QString RenameDialog::name() const { return field_->text(); }

}
