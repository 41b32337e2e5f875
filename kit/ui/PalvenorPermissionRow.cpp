/*
 * Builds one row of the permissions page: a summary with icon, title, detail and status, and
 * beside it a button when the permission has an action to show. permissionStatus turns the state
 * into text, symbol and colour, and that one result feeds both the status view and the summary's
 * accessible name, so the two agree. The constructor builds everything and nothing here changes it
 * afterwards, so a new state needs a new row.
 */
#include "kit/ui/PalvenorPermissionRow.hpp"

#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/KitLabel.hpp"
#include "kit/ui/PalvenorOnboardingParts.hpp"
#include "kit/ui/PalvenorType.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace palvenor::onboarding {

namespace {

constexpr double kStatusSymbol = 13;

// The status: its symbol in the status colour, its text in that colour's text shade.
class StatusView : public QWidget {
public:
    StatusView(const PermissionStatus& status, QWidget* parent) : QWidget(parent) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        auto* symbol = new OnboardingIcon(status.systemImage, kStatusSymbol, kStatusSymbol, this);
        row->addWidget(symbol, 0, Qt::AlignVCenter);
        label = new KitLabel(status.text, kitFont(12, PalvenorFontWeight::medium), status.color.asText(), this);
        row->addWidget(label, 0, Qt::AlignVCenter);
        // The symbol takes the status colour, not the theme's icon colour.
        setEnvironmentModifier(symbol, QStringLiteral("palvenor.onboarding.status"),
                               [color = status.color](KitEnvironment& environment) {
                                   // The theme is copied, changed and stored as a new shared
                                   // object, because the environment holds it as shared and const;
                                   // widgets outside this symbol keep the theme they had.
                                   PalvenorOnboardingTheme theme = environment.onboardingTheme();
                                   theme.icon = color;
                                   theme.iconTile.reset();
                                   environment.onboarding = std::make_shared<const PalvenorOnboardingTheme>(theme);
                               });
    }

    KitLabel* label;
};

} // namespace

PermissionStatus permissionStatus(PalvenorOnboardingPermissionState state) {
    using State = PalvenorOnboardingPermissionState;
    switch (state) {
        case State::granted:
            return {QStringLiteral("Granted"), QStringLiteral("checkmark.circle.fill"),
                    themePaint(&PalvenorOnboardingTheme::success)};
        case State::notYet:
            return {QStringLiteral("Not yet"), QStringLiteral("circle.dashed"),
                    themePaint(&PalvenorOnboardingTheme::warning)};
        case State::askedOnFirstUse:
            return {QStringLiteral("Asked on first use"), QStringLiteral("clock"),
                    themePaint(&PalvenorOnboardingTheme::secondaryText)};
        case State::unavailable:
            return {QStringLiteral("Unavailable"), QStringLiteral("nosign"),
                    themePaint(&PalvenorOnboardingTheme::secondaryText)};
    }
    // Reached only by a value that matches none of the cases, such as one cast from an integer.
    // The recursion ends at once, because notYet has its own case.
    return permissionStatus(State::notYet);
}

PermissionRow::PermissionRow(const PalvenorOnboardingPermission& permission, PalvenorOnboardingModel* model,
                             QWidget* parent)
    : QWidget(parent), permission_(permission), model_(model) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);

    summary_ = new QWidget(this);
    auto* inner = new QHBoxLayout(summary_);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(12);
    inner->addWidget(new OnboardingIcon(permission.systemImage, PalvenorType::title2.size, 32, summary_), 0,
                     Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(new KitLabel(permission.title, kitFont(13, PalvenorFontWeight::semibold),
                                  Paint::system(SystemColor::label), summary_));
    auto* detail = new KitLabel(permission.detail, kitFont(12, PalvenorFontWeight::regular),
                                themePaint(&PalvenorOnboardingTheme::secondaryText), summary_);
    detail->setWordWrap(true);
    texts->addWidget(detail);
    inner->addLayout(texts, 1);
    inner->addSpacing(8);
    const PermissionStatus status = permissionStatus(permission.state);
    auto* statusView = new StatusView(status, summary_);
    status_ = statusView->label;
    inner->addWidget(statusView, 0, Qt::AlignVCenter);
    // Gives assistive tools one phrase, for example "Folder access, Lets the app read the folder
    // you choose for imports., Not yet"; the button stays outside this widget.
    summary_->setAccessibleName(
        QStringList{permission.title, permission.detail, status.text}.join(QStringLiteral(", ")));
    row->addWidget(summary_, 1);

    if (permission.showsAction()) {
        // Dereferences the title, so showsAction may be true only when actionTitle has a value.
        auto* button = new HazelCapsuleButton(*permission.actionTitle,
                                              hazelCapsule(HazelCapsuleButtonStyle::Prominence::secondary), this);
        button->setToolTip(plainToolTip(QStringLiteral("%1 for %2").arg(*permission.actionTitle, permission.title)));
        connect(button, &QAbstractButton::clicked, this, [this] {
            // The action may replace the model's rows, this one among them.
            const PalvenorOnboardingPermission::Action action = permission_.action;
            // The copy taken above keeps the running function alive if the action deletes this
            // row, so no member may be used after the call. A destroyed model reads as null, and
            // the click then does nothing.
            if (model_ && action) action(*model_);
        });
        // styleButton may return another widget to lay out in place of the button, or null to use
        // the button as it is; button_ keeps the button itself in both cases, so actionButton
        // still returns what is clicked.
        QWidget* shown = KitEnvironment::of(this).onboardingTheme().styleButton(button, true);
        row->addWidget(shown ? shown : button, 0, Qt::AlignVCenter);
        button_ = button;
    }
}

} // namespace palvenor::onboarding
