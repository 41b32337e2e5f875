#pragma once

#include "kit/ui/PalvenorOnboardingModel.hpp"

#include <QList>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>
#include <optional>

namespace palvenor {

class PalvenorOnboardingShell;

// One line of the welcome page's list; highlights of one list need distinct texts.
struct PalvenorOnboardingHighlight {
    QString systemImage;
    QString text;
};

// The application's words for the standard onboarding.
struct PalvenorOnboardingContent {
    // Builds a view as a child of the given parent.
    using ViewFactory = std::function<QWidget*(QWidget* parent)>;

    QString appName;
    QString tagline;
    QList<PalvenorOnboardingHighlight> highlights;
    QString permissionsIntro;
    std::optional<QString> tip;
    // Shown on the last page when set.
    ViewFactory finalPageAccessory;
    // Shown at the top of the welcome page in place of the application's icon when set.
    ViewFactory illustration;
};

// The kit's ready-made onboarding: a welcome page, the permissions page and a closing page in the
// paged shell. The page and the permission rows are the model's; finishing and dismissing both
// call finish.
class PalvenorOnboardingView : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize preferredSize{640, 480};

    PalvenorOnboardingView(PalvenorOnboardingModel* model, PalvenorOnboardingContent content,
                           std::function<void()> finish, QWidget* parent = nullptr);

    // The permissions whose row shows its button.
    int pendingPermissionActions() const;
    // Continue gives way to the rows' buttons while any of them waits on the permissions page.
    static bool continueIsPrimary(bool onPermissionsPage, int pendingActions);

    PalvenorOnboardingShell* shell() const { return shell_; }

private:
    QWidget* buildPage(int page, QWidget* parent) const;
    void refreshContinue();

    QPointer<PalvenorOnboardingModel> model_;
    PalvenorOnboardingContent content_;
    PalvenorOnboardingShell* shell_;
};

} // namespace palvenor
