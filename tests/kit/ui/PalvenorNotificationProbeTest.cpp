#include "kit/ui/PalvenorNotificationProbe.hpp"

#include <QGuiApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace palvenor {
namespace {

using State = PalvenorOnboardingPermissionState;

const PalvenorOnboardingPermission kNotifications{
    "notifications", "Notifications", "Daily alerts", "bell", State::notYet, std::nullopt, {}};

TEST(PalvenorNotificationProbe, NoBusMeansUnavailable) {
    const QDBusConnection none =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("palvenor-no-bus"));
    ASSERT_FALSE(none.isConnected());
    EXPECT_EQ(PalvenorNotificationProbe::state(none), State::unavailable);
    const PalvenorOnboardingPermission probed = PalvenorNotificationProbe::probed(kNotifications, none);
    EXPECT_EQ(probed.state, State::unavailable);
    EXPECT_EQ(probed.detail, PalvenorNotificationProbe::unavailableDetail);
    EXPECT_FALSE(probed.showsAction());
    QDBusConnection::disconnectFromBus(QStringLiteral("palvenor-no-bus"));
}

// A notification service that answers on a connection of its own, served from its own thread so
// that a blocking call from the GUI thread gets its answer through the bus.
class StandInService : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QLatin1String("GetServerInformation")) return false;
        connection.send(message.createReply({"stand-in", "kestravo-tests", "0.1", "1.2"}));
        return true;
    }
};

class NotificationProbeOnPrivateBus : public ::testing::Test {
protected:
    static inline const QString kConnection = QStringLiteral("palvenor-stand-in");

    void SetUp() override {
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
        thread.wait();
    }

    void start() {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnection);
        ASSERT_TRUE(bus.registerVirtualObject(PalvenorNotificationProbe::path, &service));
        ASSERT_TRUE(bus.registerService(PalvenorNotificationProbe::service));
    }

    void stop() {
        QDBusConnection bus(kConnection);
        if (!bus.isConnected()) return;
        bus.unregisterService(PalvenorNotificationProbe::service);
        bus.unregisterObject(PalvenorNotificationProbe::path);
    }

    QThread thread;
    StandInService service;
};

TEST_F(NotificationProbeOnPrivateBus, GrantedOnlyWhileAServiceAnswers) {
    // The private bus starts no services, so nothing answers yet.
    EXPECT_EQ(PalvenorNotificationProbe::state(), State::unavailable);
    start();
    EXPECT_EQ(PalvenorNotificationProbe::state(), State::granted);
    stop();
    EXPECT_EQ(PalvenorNotificationProbe::state(), State::unavailable);
}

TEST_F(NotificationProbeOnPrivateBus, TheRowFollowsTheServiceWhenTheApplicationBecomesActive) {
    PalvenorOnboardingModel model([] { return QList{PalvenorNotificationProbe::probed(kNotifications)}; });
    EXPECT_EQ(model.permissions()[0].state, State::unavailable);
    EXPECT_EQ(model.permissions()[0].detail, PalvenorNotificationProbe::unavailableDetail);
    start();
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(model.permissions()[0].state, State::granted);
    EXPECT_EQ(model.permissions()[0].detail, "Daily alerts");
}

} // namespace
} // namespace palvenor
