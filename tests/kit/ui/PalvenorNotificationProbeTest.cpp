#include "kit/ui/PalvenorNotificationProbe.hpp"

#include <QGuiApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "support/WaitUntil.hpp"

namespace palvenor {
namespace {

using State = PalvenorOnboardingPermissionState;

const PalvenorOnboardingPermission kNotifications{
    "notifications", "Notifications", "Daily alerts", "bell", State::notYet, std::nullopt, {}};

TEST(PalvenorNotificationProbe, NoBusMeansUnavailable) {
    const QDBusConnection none =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("palvenor-no-bus"));
    ASSERT_FALSE(none.isConnected());
    PalvenorNotificationProbe probe(none);
    probe.ask();
    // Without a bus the state is settled by the time ask() returns, so no events need to run.
    EXPECT_EQ(probe.state(), State::unavailable);
    // The probe fills in a copy: the given row is constant and serves the other tests too.
    const PalvenorOnboardingPermission probed = probe.probed(kNotifications);
    EXPECT_EQ(probed.state, State::unavailable);
    EXPECT_EQ(probed.detail, PalvenorNotificationProbe::unavailableDetail);
    EXPECT_FALSE(probed.showsAction());
    QDBusConnection::disconnectFromBus(QStringLiteral("palvenor-no-bus"));
}

// A notification service on a connection of its own, served from its own thread as another
// process would serve it. It answers only while `answering` is set.
class StandInService : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // False leaves a call that is not handled here to Qt.
        if (message.member() != QLatin1String("GetServerInformation")) return false;
        // Returning true without a reply leaves the caller waiting, as with a service that hangs.
        if (answering) connection.send(message.createReply({"stand-in", "kestravo-tests", "0.1", "1.2"}));
        return true;
    }
    // Set by the test's thread and read on the service's thread.
    std::atomic<bool> answering = true;
};

class NotificationProbeOnPrivateBus : public ::testing::Test {
protected:
    static inline const QString kConnection = QStringLiteral("palvenor-stand-in");

    void SetUp() override {
        // Teardown runs after a skip too, when the thread and the connection were never started.
        if (!qEnvironmentVariableIsSet("PALVENOR_PRIVATE_SESSION_BUS")) {
            GTEST_SKIP() << "runs in its own session bus (the notification-bus test)";
        }
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
        thread.start();
        service.moveToThread(&thread);
    }

    void TearDown() override {
        stop();
        QDBusConnection::disconnectFromBus(kConnection);
        thread.quit();
        // The thread has to end before the members go, since Qt aborts when a running QThread is
        // destroyed.
        thread.wait();
    }

    void start() {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnection);
        ASSERT_TRUE(bus.registerVirtualObject(PalvenorNotificationProbe::path, &service));
        ASSERT_TRUE(bus.registerService(PalvenorNotificationProbe::service));
    }

    void stop() {
        QDBusConnection bus(kConnection);
        // start() may not have run, and then there is no connection to take anything from. The
        // connection itself stays open until teardown.
        if (!bus.isConnected()) return;
        bus.unregisterService(PalvenorNotificationProbe::service);
        bus.unregisterObject(PalvenorNotificationProbe::path);
    }

    QThread thread;
    StandInService service;
};

using kestravo::testing::waitUntil;

TEST_F(NotificationProbeOnPrivateBus, GrantedOnlyWhileAServiceAnswersAndAskingNeverWaits) {
    PalvenorNotificationProbe probe;
    int changes = 0;
    QObject::connect(&probe, &PalvenorNotificationProbe::changed, [&] { ++changes; });
    probe.ask();
    EXPECT_EQ(probe.state(), std::nullopt) << "the answer comes through the event loop";
    // The private bus starts no services, so nothing answers yet.
    ASSERT_TRUE(waitUntil([&] { return probe.state() == State::unavailable; }));
    start();
    probe.ask();
    ASSERT_TRUE(waitUntil([&] { return probe.state() == State::granted; }));
    // Two questions go out while the service is up and a third after it has gone. A late "granted"
    // for one of the older two must not replace the answer to the newest.
    probe.ask();
    probe.ask();
    stop();
    probe.ask();
    ASSERT_TRUE(waitUntil([&] { return probe.state() == State::unavailable; }));
    // The three are unavailable, granted and unavailable again; a repeated "granted" is not
    // announced.
    EXPECT_EQ(changes, 3) << "only the newest question counts, and only a change is announced";
}

TEST_F(NotificationProbeOnPrivateBus, AServiceThatDoesNotAnswerLeavesTheRowAsItWas) {
    service.answering = false;
    start();
    PalvenorNotificationProbe probe;
    probe.ask();
    // No new state will come that the test could wait for, so it only runs the pending events and
    // checks that the state is still unknown.
    kestravo::testing::drainEvents();
    EXPECT_EQ(probe.state(), std::nullopt);
    EXPECT_EQ(probe.probed(kNotifications).state, State::notYet);
    EXPECT_EQ(probe.probed(kNotifications).detail, kNotifications.detail);
}

TEST_F(NotificationProbeOnPrivateBus, TheRowFollowsTheServiceWhenTheApplicationBecomesActive) {
    PalvenorNotificationProbe probe;
    // Each refresh asks again and returns the row with what is known so far. The answer emits
    // changed, which refreshes the model and so asks once more; an unchanged answer emits nothing,
    // and the circle ends there.
    PalvenorOnboardingModel model([&] {
        probe.ask();
        return QList{probe.probed(kNotifications)};
    });
    QObject::connect(&probe, &PalvenorNotificationProbe::changed, &model, &PalvenorOnboardingModel::refreshPermissions);
    EXPECT_EQ(model.permissions()[0].state, State::notYet) << "the row as given until the bus answers";
    ASSERT_TRUE(waitUntil([&] { return model.permissions()[0].state == State::unavailable; }));
    EXPECT_EQ(model.permissions()[0].detail, PalvenorNotificationProbe::unavailableDetail);
    start();
    // The signal is emitted by hand, as if the user had come back to the application. The probe
    // does not notice a new service until it is asked again.
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(waitUntil([&] { return model.permissions()[0].state == State::granted; }));
    // The given detail is back, so the unavailable text replaced it only for as long as that state
    // held.
    EXPECT_EQ(model.permissions()[0].detail, "Daily alerts");
}

} // namespace
} // namespace palvenor
