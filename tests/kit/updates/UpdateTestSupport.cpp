#include "UpdateTestSupport.hpp"

#include "kit/updates/UpdateError.hpp"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <openssl/evp.h>

#include <gtest/gtest.h>

namespace palvenor::testing {

namespace {

// One application object for the binary, with the settings kept in a private folder.
class UpdatesTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        folder_ = new QTemporaryDir();
        QSettings::setDefaultFormat(QSettings::IniFormat);
        // The path must be set before settings objects are created, or they would use the real
        // user folder.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder_->filePath("user"));
        // QCoreApplication keeps references to argc and argv, so they must outlive this method and
        // are static.
        static int argc = 1;
        static char name[] = "palvenor_kit_updates_tests";
        static char* argv[] = {name, nullptr};
        application_ = new QCoreApplication(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("PalvenorKitTests"));
        QCoreApplication::setApplicationName(QStringLiteral("palvenor_kit_updates_tests"));
    }

    void TearDown() override {
        // The application goes first, while the settings folder still exists; deleting the
        // QTemporaryDir then removes the folder from disk.
        delete application_;
        delete folder_;
    }

private:
    QTemporaryDir* folder_ = nullptr;
    QCoreApplication* application_ = nullptr;
};

// The initializer runs before main, and GoogleTest takes ownership of the environment, so nothing
// here deletes it.
[[maybe_unused]] auto* const registered = ::testing::AddGlobalTestEnvironment(new UpdatesTestEnvironment);

QString escaped(const QString& text) { return text.toHtmlEscaped(); }

} // namespace

TestKey::TestKey() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {}

TestKey::~TestKey() { EVP_PKEY_free(key_); }

QByteArray TestKey::publicKey() const {
    QByteArray raw(32, '\0');
    size_t size = size_t(raw.size());
    // The size goes in as the room available and comes back as the bytes written, 32 for Ed25519.
    EVP_PKEY_get_raw_public_key(key_, reinterpret_cast<unsigned char*>(raw.data()), &size);
    return raw;
}

QString TestKey::sign(const QByteArray& bytes) const {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    QByteArray signature(64, '\0');
    size_t size = size_t(signature.size());
    // Ed25519 does its own hashing, so the digest stays null and the whole message must be signed
    // in one call.
    EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_);
    EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &size,
                   reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()));
    EVP_MD_CTX_free(context);
    return QString::fromLatin1(signature.toBase64());
}

QByteArray appcast(const std::vector<FeedEntry>& entries) {
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">\n"
        "<channel><title>Test</title>\n");
    for (const FeedEntry& entry : entries) {
        // One arg call fills both places marked %1, so title and version carry the same text.
        xml += QStringLiteral("<item><title>Version %1</title><sparkle:version>%1</sparkle:version>")
                   .arg(escaped(entry.version));
        if (!entry.shortVersion.isEmpty()) {
            xml += QStringLiteral("<sparkle:shortVersionString>%1</sparkle:shortVersionString>")
                       .arg(escaped(entry.shortVersion));
        }
        // Notes are written unescaped so that they may hold HTML; they must not contain the
        // sequence that closes a CDATA section.
        if (!entry.notes.isEmpty()) xml += QStringLiteral("<description><![CDATA[%1]]></description>").arg(entry.notes);
        xml += QStringLiteral("<enclosure url=\"%1\" type=\"application/octet-stream\"").arg(escaped(entry.url));
        if (!entry.os.isEmpty()) xml += QStringLiteral(" sparkle:os=\"%1\"").arg(escaped(entry.os));
        if (entry.length) xml += QStringLiteral(" length=\"%1\"").arg(*entry.length);
        // Only an absent signature drops the attribute; an empty one is written as an empty
        // attribute, so tests can tell the two apart.
        if (entry.signature) xml += QStringLiteral(" sparkle:edSignature=\"%1\"").arg(escaped(*entry.signature));
        xml += QStringLiteral("/></item>\n");
    }
    xml += QStringLiteral("</channel></rss>\n");
    return xml.toUtf8();
}

void FakeUpdateTransport::get(const QUrl& url, const Receiver& receive, std::stop_token stop) {
    const QString address = url.toString();
    {
        std::lock_guard lock(mutex_);
        requested_ << address;
    }
    // The table is read without the lock, so bodies and the held address must be set before a
    // transfer starts.
    const auto found = bodies_.find(address);
    if (found == bodies_.end()) throw UpdateError(address + QStringLiteral(" answered with HTTP 404."));
    const QByteArray& body = found->second;
    // A body of 2500 bytes arrives as 1024, 1024 and 452; an empty body returns without calling
    // the receiver.
    for (qsizetype at = 0; at < body.size(); at += pieceSize) {
        if (stop.stop_requested()) throw UpdateCancelled();
        receive(QByteArrayView(body).sliced(at, std::min(pieceSize, body.size() - at)));
        if (address == held_ && at == 0) {
            std::unique_lock lock(mutex_);
            holding_ = true;
            // The predicate is never true, so only a stop request ends the wait, and the transfer
            // then counts as cancelled.
            changed_.wait(lock, stop, [] { return false; });
            throw UpdateCancelled();
        }
    }
}

QStringList FakeUpdateTransport::requested() const {
    std::lock_guard lock(mutex_);
    return requested_;
}

bool FakeUpdateTransport::holding() const {
    std::lock_guard lock(mutex_);
    return holding_;
}

void FakeUpdateClock::wakeAfter(std::chrono::milliseconds delay, std::function<void()> wake) {
    // There is one wake-up at a time; a later call replaces the one still pending.
    due_ = now_.addMSecs(delay.count());
    wake_ = std::move(wake);
}

void FakeUpdateClock::advance(std::chrono::seconds seconds) {
    const QDateTime target = now_.addSecs(seconds.count());
    while (wake_ && due_ <= target) {
        now_ = due_;
        // The wake-up is cleared before it runs, so the callback can set the next one. If it asks
        // for one hour each time, advancing three hours fires it three times, each at its own due
        // time.
        std::exchange(wake_, nullptr)();
    }
    now_ = target;
}

std::optional<QDateTime> FakeUpdateClock::nextWake() const {
    if (!wake_) return std::nullopt;
    return due_;
}

bool waitUntil(const std::function<bool()>& condition) {
    const QDeadlineTimer deadline(std::chrono::seconds(20));
    // Only wakes the loop so that the bound is seen when nothing arrives.
    QTimer tick;
    tick.start(100);
    // The condition is tested before the deadline, so one that has come true during the last wait
    // still counts.
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace palvenor::testing
