#pragma once

#include <QByteArrayView>
#include <QUrl>

#include <functional>
#include <stop_token>

namespace palvenor {

// Fetches https addresses for the updater.
class UpdateTransport {
public:
    // Takes each piece of the body as it arrives; may throw to end the transfer.
    using Receiver = std::function<void(QByteArrayView piece)>;

    virtual ~UpdateTransport() = default;

    // Fetches the address, following redirects only to https addresses, and hands the body of a
    // successful answer to the receiver. Throws UpdateError for a refused address or redirect,
    // a failed exchange or an answer other than 2xx, and UpdateCancelled once stop is requested.
    virtual void get(const QUrl& url, const Receiver& receive, std::stop_token stop) = 0;
};

} // namespace palvenor
