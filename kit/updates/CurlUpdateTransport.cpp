/*
 * Fetches one address with a blocking libcurl transfer on the calling thread and hands the body to
 * the receiver piece by piece. An Exchange local to get() links curl's C callbacks to the call:
 * onBody passes data on and keeps what the receiver throws, while onProgress reports a requested
 * stop. Afterwards get() turns the outcome into a plain return, UpdateCancelled, the receiver's
 * own exception or an UpdateError worded for the user.
 */
#include "kit/updates/CurlUpdateTransport.hpp"

#include "kit/updates/UpdateError.hpp"

#include <curl/curl.h>

#include <exception>
#include <memory>
#include <mutex>

namespace palvenor {

namespace {

constexpr long kMaximumRedirects = 10;
constexpr long kIdleSeconds = 60;

struct Exchange {
    const UpdateTransport::Receiver* receive = nullptr;
    std::stop_token stop;
    std::exception_ptr failure;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    try {
        (*exchange->receive)(QByteArrayView(data, qsizetype(size * count)));
    } catch (...) {
        // A C++ exception must not travel through curl's C code, so it is kept for get() to
        // rethrow and the transfer is ended with an error.
        exchange->failure = std::current_exception();
        return CURL_WRITEFUNC_ERROR;
    }
    return size * count;
}

// Curl also calls this while no data arrives, so a stop takes effect on a stalled connection too;
// a nonzero result aborts the transfer.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Exchange*>(user)->stop.stop_requested() ? 1 : 0;
}

QString plainAddress(const QUrl& url) { return url.toDisplayString(QUrl::RemoveUserInfo); }

} // namespace

CurlUpdateTransport::CurlUpdateTransport(std::optional<QByteArray> trustAnchors)
    : trustAnchors_(std::move(trustAnchors)) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void CurlUpdateTransport::get(const QUrl& url, const Receiver& receive, std::stop_token stop) {
    if (stop.stop_requested()) throw UpdateCancelled();
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
        throw UpdateError(QStringLiteral("Refused an address that is not https: %1").arg(plainAddress(url)));
    }
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
    if (!easy) throw UpdateError(QStringLiteral("Could not start a download."));
    CURL* e = easy.get();
    Exchange exchange{&receive, stop, nullptr};
    const QByteArray address = url.toEncoded();
    char detail[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(e, CURLOPT_URL, address.constData());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaximumRedirects);
    // A status of 400 or above fails the transfer, so the body of an error page is not passed to
    // the receiver as if it were the file.
    curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, kIdleSeconds);
    // Together with the next option this ends a transfer that stays below one byte a second for 60
    // seconds; a slow one that keeps moving has no time limit.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, kIdleSeconds);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &exchange);
    curl_blob anchors{};
    if (trustAnchors_) {
        // Curl keeps only a pointer to these bytes, so they must stay unchanged during the
        // transfer; the member holds them.
        anchors = {trustAnchors_->data(), size_t(trustAnchors_->size()), CURL_BLOB_NOCOPY};
        curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &anchors);
    }

    const CURLcode code = curl_easy_perform(e);
    // Comes first, because curl reports an abort by onBody as a mere write error, which would hide
    // the real cause.
    if (exchange.failure) std::rethrow_exception(exchange.failure);
    // A stop requested just as the transfer finished still counts as a cancellation, even when
    // curl reports success.
    if (code == CURLE_ABORTED_BY_CALLBACK || stop.stop_requested()) throw UpdateCancelled();
    if (code == CURLE_OK) return;
    if (code == CURLE_HTTP_RETURNED_ERROR) {
        long status = 0;
        curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
        throw UpdateError(QStringLiteral("%1 answered with HTTP %2.").arg(plainAddress(url), QString::number(status)));
    }
    if (code == CURLE_UNSUPPORTED_PROTOCOL) {
        // Only a redirect can reach another scheme here, and by now it is the address curl holds.
        char* target = nullptr;
        curl_easy_getinfo(e, CURLINFO_EFFECTIVE_URL, &target);
        const QString where = target ? plainAddress(QUrl(QString::fromUtf8(target))) : plainAddress(url);
        throw UpdateError(QStringLiteral("Refused a redirect to an address that is not https: %1").arg(where));
    }
    const QString reason = QString::fromUtf8(detail[0] != '\0' ? detail : curl_easy_strerror(code));
    throw UpdateError(QStringLiteral("Could not reach %1: %2").arg(plainAddress(url), reason));
}

} // namespace palvenor
