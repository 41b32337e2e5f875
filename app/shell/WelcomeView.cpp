/*
 * Fills the view with one empty-state panel holding the text and the button. A click only sets a
 * flag on the environment; the view opens nothing itself.
 */
#include "app/shell/WelcomeView.hpp"

#include <QVBoxLayout>

#include "app/shell/AppEnvironment.hpp"
#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/PalvenorComponents.hpp"

namespace kestravo {

using namespace palvenor;

WelcomeView::WelcomeView(AppEnvironment& env, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("welcomeView"));
    auto* addApp = new HazelCapsuleButton(
        QStringLiteral("+  Add App"),
        hazelCapsule(HazelCapsuleButtonStyle::Prominence::accent, HazelCapsuleButtonStyle::Size::large));
    addApp->setObjectName(QStringLiteral("welcomeAddApp"));
    // Spoken without the "+" that the visible label carries.
    addApp->setAccessibleName(QStringLiteral("Add App"));
    addApp_ = addApp;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PalvenorEmptyState(
        QStringLiteral("chart.line.uptrend.xyaxis"), QStringLiteral("Track your first app"),
        QStringLiteral("Add your app (or a competitor) by App Store link. Kestravo checks its keyword rankings every "
                       "day and scores each keyword's popularity, difficulty and opportunity."),
        addApp, this));
    // The environment is captured by reference and must outlive the view; with this as context,
    // the connection ends when the view is destroyed.
    connect(addApp, &QAbstractButton::clicked, this, [&env] { env.setShowingAddApp(true); });
}

}
