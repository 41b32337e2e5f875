/*
 * Runs CurlUpdateTransport against real HTTP servers on the loopback address, one with TLS and one
 * without. The TLS server presents a certificate made in memory, and the transport is given that
 * same certificate to trust. Tests go through fetch(), which gathers the body, or failure(), which
 * turns an UpdateError into its text for comparison. A counter on the plain server shows whether
 * an unencrypted request was ever sent.
 */
#include "kit/updates/CurlUpdateTransport.hpp"
#include "kit/updates/UpdateError.hpp"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace palvenor {
namespace {

// A self-signed certificate for 127.0.0.1, made for this run: the only trust anchor the
// transport under test is given.
class TestAuthority {
public:
    TestAuthority() : key_(EVP_EC_gen("P-256")), certificate_(X509_new()) {
        // The field counts from zero: 2 means X.509 version 3, which extensions require.
        X509_set_version(certificate_, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate_), 1);
        // Both bounds are seconds relative to now, giving a validity from an hour ago to an hour
        // ahead.
        X509_gmtime_adj(X509_getm_notBefore(certificate_), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate_), 3600);
        X509_set_pubkey(certificate_, key_);
        X509_NAME* name = X509_get_subject_name(certificate_);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        // Issuer and subject are the same name, as a self-signed certificate needs.
        X509_set_issuer_name(certificate_, name);
        add(NID_basic_constraints, "critical,CA:TRUE");
        // The client connects by address, so the certificate must list that address for the host
        // check to pass.
        add(NID_subject_alt_name, "IP:127.0.0.1");
        // Signing comes last because the signature covers the names, dates, key and extensions set
        // above.
        X509_sign(certificate_, key_, EVP_sha256());
    }
    ~TestAuthority() {
        X509_free(certificate_);
        EVP_PKEY_free(key_);
    }

    // The accessors lend pointers that the authority still owns and frees, so callers must not
    // free them.
    X509* certificate() const { return certificate_; }
    EVP_PKEY* key() const { return key_; }
    QByteArray pem() const {
        std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
        PEM_write_bio_X509(bio.get(), certificate_);
        char* data = nullptr;
        // The pointer leads into the BIO's own buffer; the returned QByteArray copies the bytes
        // before the BIO is freed.
        const long size = BIO_get_mem_data(bio.get(), &data);
        return QByteArray(data, size);
    }

private:
    // Builds an extension from OpenSSL's configuration syntax, with the certificate as its own
    // issuer. X509_add_ext stores a copy, so the local extension is freed here.
    void add(int nid, const char* value) {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, certificate_, certificate_, nullptr, nullptr, 0);
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        X509_add_ext(certificate_, extension, -1);
        X509_EXTENSION_free(extension);
    }

    EVP_PKEY* key_;
    X509* certificate_;
};

// A loopback server on its own thread for as long as it lives.
class LoopbackServer {
public:
    // Returns only once the server is running, so url() has its port and the destructor can stop
    // it.
    explicit LoopbackServer(std::unique_ptr<httplib::Server> server) : server_(std::move(server)) {
        // Bound before the thread starts, so connections wait in the backlog until it accepts them.
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // stop() only reaches a server that has begun listening.
        while (!server_->is_running()) std::this_thread::yield();
    }
    // stop() makes the listening call return, which lets join() finish. The thread must be joined
    // before its member is destroyed, or the process would terminate.
    ~LoopbackServer() {
        server_->stop();
        thread_.join();
    }

    httplib::Server& operator*() { return *server_; }
    // The path is filled in last because it may hold escapes such as %2F, which a later arg()
    // would take for a place marker.
    QString url(const char* scheme, const char* path) const {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(QLatin1String(scheme)).arg(port_).arg(QLatin1String(path));
    }

private:
    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    std::thread thread_;
};

// authority_ is declared first because https_ takes its certificate and key and transport_ its PEM
// text. The routes are added once both servers listen, but before a test sends a request.
class CurlUpdateTransportTest : public ::testing::Test {
protected:
    CurlUpdateTransportTest()
        : https_(std::make_unique<httplib::SSLServer>(authority_.certificate(), authority_.key())),
          http_(std::make_unique<httplib::Server>()) {
        (*https_).Get("/feed", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("feed body", "application/rss+xml");
        });
        (*https_).Get("/moved", [this](const httplib::Request&, httplib::Response& response) {
            response.set_redirect(https_.url("https", "/feed").toStdString());
        });
        (*https_).Get("/to-http", [this](const httplib::Request&, httplib::Response& response) {
            response.set_redirect(http_.url("http", "/feed").toStdString());
        });
        (*https_).Get("/missing", [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
        (*http_).Get("/feed", [this](const httplib::Request&, httplib::Response& response) {
            ++plainRequests_;
            response.set_content("plain body", "text/plain");
        });
    }

    // The empty stop token means the fetch cannot be cancelled, and errors pass through to the
    // caller.
    QByteArray fetch(UpdateTransport& transport, const QString& url) {
        QByteArray body;
        transport.get(QUrl(url), [&](QByteArrayView piece) { body.append(piece); }, {});
        return body;
    }

    // Returns "fetched" when nothing was thrown, so an unexpected success shows up as a readable
    // mismatch.
    QString failure(UpdateTransport& transport, const QString& url) {
        try {
            fetch(transport, url);
        } catch (const UpdateError& error) {
            return error.message();
        }
        return QStringLiteral("fetched");
    }

    TestAuthority authority_;
    LoopbackServer https_;
    LoopbackServer http_;
    // Atomic because the server's threads count while the test's thread reads.
    std::atomic<int> plainRequests_ = 0;
    CurlUpdateTransport transport_{authority_.pem()};
};

TEST_F(CurlUpdateTransportTest, FetchesOverHttpsAndFollowsHttpsRedirects) {
    EXPECT_EQ(fetch(transport_, https_.url("https", "/feed")), "feed body");
    EXPECT_EQ(fetch(transport_, https_.url("https", "/moved")), "feed body");
}

TEST_F(CurlUpdateTransportTest, RefusesPlainHttpAnywhere) {
    EXPECT_EQ(failure(transport_, http_.url("http", "/feed")),
              "Refused an address that is not https: " + http_.url("http", "/feed"));
    // The message names the redirect's target, not the address first asked for.
    EXPECT_EQ(failure(transport_, https_.url("https", "/to-http")),
              "Refused a redirect to an address that is not https: " + http_.url("http", "/feed"));
    // Zero shows that both refusals came before a request reached the plain server.
    EXPECT_EQ(plainRequests_, 0);
}

TEST_F(CurlUpdateTransportTest, ReportsErrorAnswersAndUntrustedServers) {
    // The second path has no route either. It checks that the message keeps the percent escapes as
    // they were written.
    for (const char* path : {"/missing", "/a%2F..%2Fevil.sh"}) {
        EXPECT_EQ(failure(transport_, https_.url("https", path)),
                  https_.url("https", path) + " answered with HTTP 404.");
    }
    // This certificate has the same name and address but another key, so trust is the only thing
    // that differs.
    TestAuthority stranger;
    CurlUpdateTransport trustsAnother(stranger.pem());
    EXPECT_TRUE(failure(trustsAnother, https_.url("https", "/feed")).startsWith("Could not reach "));
}

TEST_F(CurlUpdateTransportTest, StopsWhenCancelled) {
    std::stop_source stop;
    // The stop is requested before the transfer begins, and get() must still report it by throwing
    // rather than return as if it were done.
    stop.request_stop();
    EXPECT_THROW(transport_.get(
                     QUrl(https_.url("https", "/feed")), [](QByteArrayView) {}, stop.get_token()),
                 UpdateCancelled);
}

} // namespace
} // namespace palvenor
