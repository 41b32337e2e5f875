/*
 * Checks how the onboarding model holds its page and permissions, which settings addresses it
 * opens, and how a row widget presents one permission. A model built from a page and a list stays
 * as given when the application becomes active, while one built from a probe runs it again and
 * announces the result. Activation is imitated by emitting the application's own signal, so a test
 * reads the outcome straight after. The row tests pass a model along because a row's button hands
 * it to the permission's action.
 */
#include "kit/ui/PalvenorOnboardingModel.hpp"

#include "kit/ui/PalvenorPermissionRow.hpp"
#include "kit/ui/PalvenorWorkspace.hpp"

#include "KitTestSupport.hpp"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace palvenor {
namespace {

using State = PalvenorOnboardingPermissionState;

// Title and detail derive from the id, so "a" gives "a title" and "a detail"; the accessible name
// expected further down is put together from these.
PalvenorOnboardingPermission permission(const QString& id, State state, std::optional<QString> actionTitle = {},
                                        PalvenorOnboardingPermission::Action action = {}) {
    return {id, id + " title", id + " detail", "bell", state, std::move(actionTitle), std::move(action)};
}

void becomeActive() { emit qApp->applicationStateChanged(Qt::ApplicationActive); }

// A starting page is pulled into 0 to 2, so 7 becomes 2 and -1 becomes 0. With no probe to run,
// neither activation nor an explicit refresh signals a change.
TEST(PalvenorOnboardingModel, FixedContentClampsThePageAndIgnoresActivation) {
    EXPECT_EQ(PalvenorOnboardingModel(7, {}).page(), 2);
    EXPECT_EQ(PalvenorOnboardingModel(-1, {}).page(), 0);
    PalvenorOnboardingModel model(1, {permission("a", State::granted)});
    int changes = 0;
    QObject::connect(&model, &PalvenorOnboardingModel::permissionsChanged, [&] { ++changes; });
    becomeActive();
    model.refreshPermissions();
    EXPECT_EQ(changes, 0);
    model.setPage(5);
    EXPECT_EQ(model.page(), 5) << "later assignments are not clamped";
}

TEST(PalvenorOnboardingModel, ProbesAtCreationAndOnEveryActivation) {
    int probes = 0;
    PalvenorOnboardingModel model([&] {
        // The first run reports notYet and later ones granted, so the row's state shows which run
        // the model holds.
        ++probes;
        return QList<PalvenorOnboardingPermission>{permission("n", probes > 1 ? State::granted : State::notYet)};
    });
    EXPECT_EQ(probes, 1);
    EXPECT_EQ(model.page(), 0);
    EXPECT_EQ(model.permissions()[0].state, State::notYet);
    // Connected after creation, so the first probe is not counted: the two activations below make
    // 2 changes against 3 probes.
    int changes = 0;
    QObject::connect(&model, &PalvenorOnboardingModel::permissionsChanged, [&] { ++changes; });
    becomeActive();
    // Leaving the active state must not probe, so the count stays at 2.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(probes, 2);
    EXPECT_EQ(model.permissions()[0].state, State::granted);
    becomeActive();
    EXPECT_EQ(changes, 2) << "every probe is a change, even to equal rows";
    // The probe is put off to the event loop: still 3 right after the call, 4 once advance(0) has
    // let it run.
    model.refreshPermissionsSoon();
    EXPECT_EQ(probes, 3);
    testing::advance(0);
    EXPECT_EQ(probes, 4);
}

TEST(PalvenorOnboardingModel, OpenSettingsOpensOnlyAddresses) {
    QList<QUrl> opened;
    // The opener records addresses in place of opening them, so the test starts no other program.
    PalvenorWorkspace::setOpener([&](const QUrl& url) {
        opened << url;
        return false;
    });
    for (const char* text : {"", "not a url", "http://exa mple.com"}) PalvenorOnboardingModel::openSettings(text);
    PalvenorOnboardingModel::openSettings("settings://notifications");
    // The opener holds a reference to the local list, so it must be replaced before this function
    // returns.
    PalvenorWorkspace::setOpener({});
    EXPECT_EQ(opened, QList<QUrl>{QUrl("settings://notifications")});
}

// A button needs three things at once: the state notYet, a title and an action. Rows b and c each
// lack one of the last two, a, d and e have another state, and only f has them all.
TEST(PalvenorPermissionRow, ShowsItsStateAndTheButtonOnlyWhenThereIsSomethingToDo) {
    PalvenorOnboardingModel model(1, {});
    const auto action = [](PalvenorOnboardingModel& target) { target.setPage(2); };
    struct Case {
        PalvenorOnboardingPermission permission;
        const char* status;
        bool button;
    };
    const Case cases[] = {
        {permission("a", State::granted, "Open", action), "Granted", false},
        {permission("b", State::notYet, "Open"), "Not yet", false},
        {permission("c", State::notYet, std::nullopt, action), "Not yet", false},
        {permission("d", State::askedOnFirstUse, "Open", action), "Asked on first use", false},
        {permission("e", State::unavailable, "Open", action), "Unavailable", false},
        {permission("f", State::notYet, "Open <Settings>", action), "Not yet", true},
    };
    for (const Case& row : cases) {
        onboarding::PermissionRow view(row.permission, &model);
        EXPECT_EQ(view.statusLabel()->text(), row.status) << row.permission.id.toStdString();
        EXPECT_EQ(view.actionButton() != nullptr, row.button) << row.permission.id.toStdString();
        EXPECT_EQ(row.permission.showsAction(), row.button);
        EXPECT_EQ(view.summary()->accessibleName(),
                  row.permission.title + ", " + row.permission.detail + ", " + row.status);
        // Plain text keeps markup in a title or detail from being interpreted.
        for (QLabel* label : view.findChildren<QLabel*>()) EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
    onboarding::PermissionRow view(cases[5].permission, &model);
    // The tooltip is rich text, so the angle brackets of "Open <Settings>" must arrive escaped.
    EXPECT_EQ(view.actionButton()->toolTip(), "<qt>Open &lt;Settings&gt; for f title</qt>");
    // The click runs the action with the row's model, moving its page from 1 to 2.
    view.actionButton()->click();
    EXPECT_EQ(model.page(), 2);
}

} // namespace
} // namespace palvenor
