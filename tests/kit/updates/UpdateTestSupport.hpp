#pragma once

#include "kit/updates/UpdateClock.hpp"
#include "kit/updates/UpdateTransport.hpp"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

struct evp_pkey_st;

namespace palvenor::testing {

// A fresh Ed25519 key pair made with OpenSSL.
class TestKey {
public:
    TestKey();
    ~TestKey();
    TestKey(const TestKey&) = delete;
    TestKey& operator=(const TestKey&) = delete;

    // The raw 32-byte public key, and the same in base64 as an application ships it.
    QByteArray publicKey() const;
    QString publicKeyBase64() const { return QString::fromLatin1(publicKey().toBase64()); }
    // The base64 signature of the bytes.
    QString sign(const QByteArray& bytes) const;

private:
    evp_pkey_st* key_;
};

// One enclosure of a test feed.
struct FeedEntry {
    QString version;
    QString url;
    std::optional<qint64> length;
    std::optional<QString> signature;
    QString os = QStringLiteral("linux");
    QString shortVersion;
    QString notes;
};

// An appcast holding the entries, one item each.
QByteArray appcast(const std::vector<FeedEntry>& entries);

// A transport without sockets: answers from a table of bodies by address, in pieces, and keeps
// every address asked for. A held address delivers its first piece and then waits until the
// transfer is cancelled.
class FakeUpdateTransport final : public UpdateTransport {
public:
    static constexpr qsizetype pieceSize = 1024;

    void serve(const QString& url, QByteArray body) { bodies_[url] = std::move(body); }
    void hold(const QString& url) { held_ = url; }

    void get(const QUrl& url, const Receiver& receive, std::stop_token stop) override;

    QStringList requested() const;
    // Whether a held transfer has begun and waits.
    bool holding() const;

private:
    std::map<QString, QByteArray> bodies_;
    QString held_;
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    QStringList requested_;
    bool holding_ = false;
};

// Virtual time: wake-ups fire when the clock is moved past them, never on their own.
class FakeUpdateClock final : public UpdateClock {
public:
    explicit FakeUpdateClock(QDateTime start = QDateTime(QDate(2025, 3, 7), QTime(9, 0), Qt::UTC))
        : now_(std::move(start)) {}

    QDateTime now() const override { return now_; }
    void wakeAfter(std::chrono::milliseconds delay, std::function<void()> wake) override;
    void cancelWake() override { wake_ = nullptr; }

    void advance(std::chrono::seconds seconds);
    std::optional<QDateTime> nextWake() const;

private:
    QDateTime now_;
    QDateTime due_;
    std::function<void()> wake_;
};

// Runs the event loop until the condition holds; false if it never did within a generous bound.
bool waitUntil(const std::function<bool()>& condition);

// The file names in a folder, hidden ones included.
QStringList filesIn(const QString& folder);

} // namespace palvenor::testing
