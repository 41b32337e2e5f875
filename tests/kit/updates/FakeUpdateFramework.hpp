/*
 * Replaces the real update machinery beneath a PalvenorUpdater. The updater is given the function
 * from FakeFrameworkFactory::make() and calls it to build a FakeUpdateFramework, which the test
 * then reaches through last. From there the test changes state with setters that emit the matching
 * signals, or calls the delegate, and reads how often the updater asked for something.
 */
#pragma once

#include "kit/updates/PalvenorUpdater.hpp"
#include "kit/updates/UpdateError.hpp"
#include "kit/updates/UpdateFramework.hpp"

#include <optional>

namespace palvenor::testing {

// Update machinery whose state the test sets; it keeps the delegate it was given so the test can
// call back as the machinery would.
class FakeUpdateFramework final : public UpdateFramework {
public:
    // A startFailure makes start() throw it as an UpdateError. The delegate is kept by reference
    // and must outlive this object.
    explicit FakeUpdateFramework(UserInterfaceDelegate& delegate, std::optional<QString> startFailure = std::nullopt)
        : delegate(delegate), startFailure_(std::move(startFailure)) {}

    void start() override {
        if (startFailure_) throw UpdateError(*startFailure_);
    }
    bool canCheckForUpdates() const override { return canCheck_; }
    std::optional<QDateTime> lastUpdateCheckDate() const override { return lastCheck_; }
    bool automaticallyChecksForUpdates() const override { return automatic_; }
    void setAutomaticallyChecksForUpdates(bool automatically) override {
        // The value is stored before the signal goes out, so a slot that reads it back sees the
        // new one.
        automatic_ = automatically;
        emit automaticallyChecksForUpdatesChanged(automatically);
    }
    // Only counted: no session begins unless the test sets one.
    void checkForUpdates() override { ++checks; }
    const UpdateSession& session() const override { return session_; }
    void cancelSession() override {
        ++cancels;
        setSession({});
    }

    void setCanCheck(bool canCheck) {
        canCheck_ = canCheck;
        emit canCheckForUpdatesChanged(canCheck);
    }
    // Emits even when the date is unchanged, which lets a test send repeats.
    void setLastCheck(std::optional<QDateTime> date) {
        lastCheck_ = date;
        emit lastUpdateCheckDateChanged(date);
    }
    void setSession(UpdateSession session) {
        session_ = std::move(session);
        emit sessionChanged();
    }

    UserInterfaceDelegate& delegate;
    int checks = 0;
    int cancels = 0;

private:
    std::optional<QString> startFailure_;
    bool canCheck_ = true;
    std::optional<QDateTime> lastCheck_;
    bool automatic_ = true;
    UpdateSession session_;
};

// Makes fake machinery for an updater and remembers the last one made.
struct FakeFrameworkFactory {
    // Copied into the machinery when it is made, so it must be set before the updater starts.
    std::optional<QString> startFailure;
    // Not owned: it is valid only as long as the updater keeps the machinery.
    FakeUpdateFramework* last = nullptr;
    int made = 0;

    // The returned function points back to this factory, which must stay in place and outlive it.
    PalvenorUpdater::FrameworkFactory make() {
        return [this](const QUrl&, const QByteArray&, UpdateFramework::UserInterfaceDelegate& delegate) {
            auto framework = std::make_unique<FakeUpdateFramework>(delegate, startFailure);
            last = framework.get();
            ++made;
            return framework;
        };
    }
};

// The information an application ships when it is set up for updates.
inline QVariantMap shippedInfo() {
    // The fake machinery ignores the key, so 32 repeated bytes in base64 are enough.
    return {{QStringLiteral("PalvenorUpdatePublicKey"), QString(QByteArray(32, 'k').toBase64())}};
}

inline const QUrl& testFeed() {
    static const QUrl url(QStringLiteral("https://updates.example/app/appcast.xml"));
    return url;
}

} // namespace palvenor::testing
