#pragma once

#include "kit/updates/UpdateTransport.hpp"

#include <QByteArray>

#include <optional>

namespace palvenor {

// The transport over libcurl: https only, for the first address and every redirect, with the
// peer always verified.
class CurlUpdateTransport final : public UpdateTransport {
public:
    // Trust anchors in PEM to use instead of the system's (a private test authority).
    explicit CurlUpdateTransport(std::optional<QByteArray> trustAnchors = std::nullopt);

    void get(const QUrl& url, const Receiver& receive, std::stop_token stop) override;

private:
    std::optional<QByteArray> trustAnchors_;
};

} // namespace palvenor
