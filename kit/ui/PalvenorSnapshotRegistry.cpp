/*
 * Lists the kit's own views as named entries with a size and a factory, ready to be rendered as
 * pictures. kit() passes its entries to add, which wraps each factory through hosted so that the
 * finished view carries the host's accent as its tint. Building the registry creates no widgets: a
 * factory makes a new view each time it is called, and the onboarding, acknowledgements and update
 * views are filled with fixed sample content.
 */
#include "kit/ui/PalvenorSnapshotRegistry.hpp"

#include "kit/ui/HazelmereCatalog.hpp"
#include "kit/ui/KitEnvironment.hpp"
#include "kit/ui/KitLabel.hpp"
#include "kit/ui/PalvenorAboutView.hpp"
#include "kit/ui/PalvenorAcknowledgementsView.hpp"
#include "kit/ui/PalvenorAppIdentity.hpp"
#include "kit/ui/PalvenorNotificationProbe.hpp"
#include "kit/ui/PalvenorOnboardingView.hpp"
#include "kit/ui/PalvenorThemeStore.hpp"
#include "kit/ui/PalvenorType.hpp"
#include "kit/ui/UpdateWindow.hpp"
#include "kit/ui/UpdatesSettingsView.hpp"

#include <QVBoxLayout>

namespace palvenor {

namespace {

PalvenorSnapshot::ViewFactory hosted(PalvenorSnapshot::ViewFactory make) {
    return [make = std::move(make)] {
        QWidget* view = make();
        // The accent is resolved inside the modifier, against the colour scheme of the environment
        // being modified, because the view is built without a parent and does not yet know where
        // it will be placed. One wrapped factory can thus serve both a light and a dark rendering.
        const auto accent = PalvenorDynamicColor::forToken(PalvenorThemeColor::Token::accent,
                                                           PalvenorDynamicColor::system(SystemColor::controlAccent));
        setEnvironmentModifier(view, QStringLiteral("host.accent"), [accent](KitEnvironment& environment) {
            environment.tint = accent.resolve(environment.colorScheme);
        });
        return view;
    };
}

// Sample words for the onboarding pages, in every state a permission row can show.
QList<PalvenorOnboardingPermission> samplePermissions() {
    using State = PalvenorOnboardingPermissionState;
    PalvenorOnboardingPermission notifications{QStringLiteral("notifications"),
                                               QStringLiteral("Notifications"),
                                               QStringLiteral("A short note when something you follow changes."),
                                               QStringLiteral("bell"),
                                               State::granted,
                                               std::nullopt,
                                               {}};
    // The one sample with an action title and an action; the action is empty, so running it leaves
    // the model as it is.
    PalvenorOnboardingPermission folders{QStringLiteral("folders"),
                                         QStringLiteral("Folder access"),
                                         QStringLiteral("Lets the app read the folder you choose for imports."),
                                         QStringLiteral("folder"),
                                         State::notYet,
                                         QStringLiteral("Choose Folder"),
                                         [](PalvenorOnboardingModel&) {}};
    PalvenorOnboardingPermission refresh{QStringLiteral("refresh"),
                                         QStringLiteral("Background refresh"),
                                         QStringLiteral("Keeps your data current while the app is open."),
                                         QStringLiteral("arrow.triangle.2.circlepath"),
                                         State::askedOnFirstUse,
                                         std::nullopt,
                                         {}};
    // The detail comes from the notification probe instead of a sample sentence, so the picture
    // follows a change to that wording.
    PalvenorOnboardingPermission alerts{QStringLiteral("alerts"),
                                        QStringLiteral("Desktop alerts"),
                                        PalvenorNotificationProbe::unavailableDetail,
                                        QStringLiteral("star"),
                                        State::unavailable,
                                        std::nullopt,
                                        {}};
    return {notifications, folders, refresh, alerts};
}

PalvenorOnboardingContent sampleContent() {
    PalvenorOnboardingContent content;
    // Read whenever a page is built, so the page shows the name the shared identity holds at that
    // moment.
    content.appName = PalvenorAppIdentity::shared().appName;
    content.tagline = QStringLiteral("A quick look around before you start.");
    content.highlights = {
        {QStringLiteral("magnifyingglass"), QStringLiteral("Find what you need in a few keystrokes.")},
        {QStringLiteral("bell"), QStringLiteral("Hear about the changes that matter to you, and nothing else.")},
        {QStringLiteral("star"), QStringLiteral("Keep your favourites one click away.")},
    };
    content.permissionsIntro =
        QStringLiteral("A few things work better with your permission. You can change each of them later.");
    content.tip = QStringLiteral("Settings opens from the application menu at any time.");
    content.finalPageAccessory = [](QWidget* parent) {
        return new KitLabel(QStringLiteral("You're all set."), kitFont(17, PalvenorFontWeight::semibold),
                            Paint::system(SystemColor::label), parent);
    };
    return content;
}

PalvenorSnapshot::ViewFactory onboardingPage(int page) {
    // page is captured by value, since the factory runs after the loop in kit() that supplied it
    // has moved on.
    return [page] {
        auto* holder = new QWidget();
        // The holder is passed as parent to both the model and the view, so deleting the holder
        // releases both; the view itself only watches the model through a QPointer.
        auto* model = new PalvenorOnboardingModel(page, samplePermissions(), holder);
        auto* view = new PalvenorOnboardingView(
            model, sampleContent(), [] {}, holder);
        // The holder has no layout to size it from the view, so it takes over the view's size by
        // hand.
        holder->setFixedSize(view->size());
        return holder;
    };
}

// The about view as a window shows it: centred in whatever height the window has.
QWidget* aboutView() {
    auto* holder = new QWidget();
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    // Equal stretches above and below share the spare height: in the 340 that kit() gives, a view
    // 260 high would have 40 on each side.
    column->addStretch(1);
    column->addWidget(new PalvenorAboutView(PalvenorAppIdentity::shared().appName,
                                            QStringLiteral("One of the Palvenor family of apps.")),
                      0, Qt::AlignHCenter);
    column->addStretch(1);
    return holder;
}

// The acknowledgements window over the shape of an application's notices.
QWidget* acknowledgementsView() {
    // The text has a numbered notice that points to a lettered licence, with sentences broken over
    // several lines, so one short sample covers these shapes.
    return new PalvenorAcknowledgementsView(QStringLiteral(
        "The application includes the following works of others.\n\n"
        "1. A font made from Inter.\n"
        "   Copyright (c) 2016-2022 The Inter Project Authors\n"
        "   This Font Software is licensed under the SIL Open Font License, Version 1.1 (text A below).\n\n\n"
        "A. SIL Open Font License, Version 1.1\n\n"
        "PREAMBLE\n"
        "The goals of the Open Font License (OFL) are to stimulate worldwide\n"
        "development of collaborative font projects, to support the font\n"
        "creation efforts of academic and linguistic communities, and to\n"
        "provide a free and open framework in which fonts may be shared and\n"
        "improved in partnership with others."));
}

// The update window as it offers a verified download.
QWidget* updateWindow() {
    AppcastItem item;
    item.version = QStringLiteral("2.1.0");
    item.shortVersion = QStringLiteral("2.1");
    item.releaseNotes = QStringLiteral("<ul><li>Faster start-up</li><li>Clearer settings</li></ul>");
    // Phase, item and file are filled in together by hand, so the window can show a finished
    // download without an updater having run.
    UpdateSession session;
    session.phase = UpdateSession::Phase::ready;
    session.presented = true;
    session.item = item;
    session.file = QStringLiteral("/home/user/Downloads/Palvenor-2.1.0.tar.gz");
    auto* window = new UpdateWindow();
    window->setSession(session);
    return window;
}

} // namespace

void PalvenorSnapshotRegistry::add(PalvenorSnapshotView view) {
    // Wrapping here gives each added entry the accent, so callers pass bare factories. A name
    // already present is not looked for: both entries stay, in the order they were added.
    view.make = hosted(std::move(view.make));
    views_ << std::move(view);
}

PalvenorSnapshotRegistry PalvenorSnapshotRegistry::kit() {
    const QSize onboarding = PalvenorOnboardingView::preferredSize;
    PalvenorSnapshotRegistry registry;
    registry.add({QStringLiteral("HazelmereCatalog"), [] { return new HazelmereCatalog(); }, 720, 1100});
    registry.add({QStringLiteral("PalvenorAboutView"), aboutView, PalvenorAboutView::fixedWidth, 340});
    registry.add({QStringLiteral("PalvenorAcknowledgements"), acknowledgementsView, 600, 640});
    const char* const pages[] = {"Welcome", "Permissions", "Final"};
    // The index is both the place in pages and the page the model starts on, so the names must
    // stay in the onboarding's page order. Their common start lets the filter
    // "PalvenorOnboarding*" pick all three.
    for (int page = 0; page < 3; ++page) {
        registry.add({QStringLiteral("PalvenorOnboarding") + QLatin1String(pages[page]), onboardingPage(page),
                      onboarding.width(), onboarding.height()});
    }
    registry.add({QStringLiteral("UpdatesSettings"), [] { return new UpdatesSettingsView(); }, 520, 220});
    registry.add({QStringLiteral("UpdateWindow"), updateWindow, 480, 360});
    return registry;
}

} // namespace palvenor
