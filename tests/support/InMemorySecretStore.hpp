/*
 * Holds each account's secret in a map behind one mutex, so the values last only as long as the
 * object.
 */
#pragma once

// A secret store that keeps its items in memory, for tests.

#include <map>
#include <mutex>

#include "sources/SecretStore.hpp"

namespace kestravo::testing {

class InMemorySecretStore final : public SecretStore {
public:
    std::optional<std::string> get(std::string_view account) const override {
        std::lock_guard lock(mutex_);
        const auto found = items_.find(account);
        if (found == items_.end()) return std::nullopt;
        return found->second;
    }
    void set(std::string_view value, std::string_view account) override {
        std::lock_guard lock(mutex_);
        // An existing value for the account is overwritten.
        items_[std::string(account)] = std::string(value);
    }
    void remove(std::string_view account) override {
        std::lock_guard lock(mutex_);
        // Removing an unknown account does nothing.
        if (const auto found = items_.find(account); found != items_.end()) items_.erase(found);
    }

private:
    mutable std::mutex mutex_;
    // The transparent comparison lets find() take a string_view without building a string first.
    std::map<std::string, std::string, std::less<>> items_;
};

}
