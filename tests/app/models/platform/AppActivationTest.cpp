/*
 * Checks how a second start of the program hands over to the copy already running. The first copy
 * to serve holds a name on the session bus; a later one cannot serve and asks the holder to come
 * forward instead.
 */
#include "app/platform/AppActivation.hpp"

#include <gtest/gtest.h>

#include "NotificationServiceStandIn.hpp"

namespace kestravo {
namespace {

TEST(AppActivation, WithoutABusNothingIsServedOrAsked) {
    const QDBusConnection none(QStringLiteral("no-such-bus"));
    AppActivation activation(none);
    EXPECT_FALSE(activation.serve());
    EXPECT_FALSE(AppActivation::activateRunningCopy(none));
}

TEST(AppActivationOnBus, ALaterStartBringsTheRunningCopyForwardInsteadOfServingTwice) {
    if (!testing::hasPrivateSessionBus()) GTEST_SKIP() << "runs on a private session bus (ctest)";
    // Separately named connections are separate clients to the bus, so one process can play both
    // copies.
    const QDBusConnection first = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("first-copy"));
    const QDBusConnection later = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("later-copy"));
    EXPECT_FALSE(AppActivation::activateRunningCopy(later)) << "no copy runs yet";
    {
        AppActivation running(first);
        ASSERT_TRUE(running.serve());
        int raised = 0;
        QObject::connect(&running, &AppActivation::activationRequested, [&] { ++raised; });
        AppActivation second(later);
        EXPECT_FALSE(second.serve());
        EXPECT_TRUE(AppActivation::activateRunningCopy(later));
        // No events are run in between, so the request has arrived by the time the call returns.
        EXPECT_EQ(raised, 1);
    }
    EXPECT_FALSE(AppActivation::activateRunningCopy(later)) << "the name goes with the copy";
    QDBusConnection::disconnectFromBus(QStringLiteral("first-copy"));
    QDBusConnection::disconnectFromBus(QStringLiteral("later-copy"));
}

}
}
