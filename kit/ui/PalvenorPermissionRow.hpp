#pragma once

// The row of one permission on the onboarding's permissions page; not part of the kit's public
// surface.

#include "kit/ui/KitEnvironment.hpp"
#include "kit/ui/PalvenorOnboardingModel.hpp"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLabel;

namespace palvenor::onboarding {

// How a row shows a state: its text, symbol and colour.
struct PermissionStatus {
    QString text;
    QString systemImage;
    Paint color;
};
PermissionStatus permissionStatus(PalvenorOnboardingPermissionState state);

// The permission's icon, title, detail and state, read as one element, and its button when it has
// one to show.
class PermissionRow : public QWidget {
    Q_OBJECT

public:
    PermissionRow(const PalvenorOnboardingPermission& permission, PalvenorOnboardingModel* model,
                  QWidget* parent = nullptr);

    const PalvenorOnboardingPermission& permission() const { return permission_; }
    QWidget* summary() const { return summary_; }
    QLabel* statusLabel() const { return status_; }
    // Absent when the row shows no action.
    QAbstractButton* actionButton() const { return button_; }

private:
    PalvenorOnboardingPermission permission_;
    QPointer<PalvenorOnboardingModel> model_;
    QWidget* summary_;
    QLabel* status_;
    QAbstractButton* button_ = nullptr;
};

} // namespace palvenor::onboarding
