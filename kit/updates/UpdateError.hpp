#pragma once

#include <QString>

#include <stdexcept>

namespace palvenor {

// Why a check, a download or the start of the updater failed, in words for the user.
class UpdateError : public std::runtime_error {
public:
    explicit UpdateError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

    const QString& message() const { return message_; }

private:
    QString message_;
};

// The check was cancelled; neither a failure nor a result.
class UpdateCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

} // namespace palvenor
