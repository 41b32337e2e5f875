/*
 * Supports tests that need real files or callbacks from other threads. TempFolder ties a directory
 * to a scope, and Recorder collects delivered values and errors under one mutex and wakes the
 * waiting test on each change.
 */
#pragma once

// Test helpers of the database layer: a private temporary folder, and a recorder of observed
// values that tests wait on (with a generous timeout, never a fixed sleep).

#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kestravo::testing {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kestravo-store-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer, and the final name
        // is read from it afterwards.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would delete the same folder twice, the first time while the other object still uses
    // it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

template <typename T> class Recorder {
public:
    static constexpr auto kTimeout = std::chrono::seconds(20);

    // The value is stored and announced before blocking, so a test can see it while the delivery
    // is held. Waiting gives up the mutex, which lets release() get in.
    void onValue(T value) {
        std::unique_lock lock(mutex_);
        values_.push_back(std::move(value));
        changed_.notify_all();
        if (hold_) changed_.wait(lock, [&] { return !hold_; });
    }
    void onError(std::exception_ptr error) {
        std::lock_guard lock(mutex_);
        error_ = error;
        changed_.notify_all();
    }

    // The handlers capture this, so the recorder must outlive whatever calls them.
    std::function<void(T)> valueHandler() {
        return [this](T value) { onValue(std::move(value)); };
    }
    std::function<void(std::exception_ptr)> errorHandler() {
        return [this](std::exception_ptr error) { onError(error); };
    }

    // While held, a delivery blocks inside the callback, like a slow consumer.
    void hold() {
        std::lock_guard lock(mutex_);
        hold_ = true;
    }
    void release() {
        std::lock_guard lock(mutex_);
        hold_ = false;
        changed_.notify_all();
    }

    bool waitForCount(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kTimeout, [&] { return values_.size() >= count; });
    }
    // Intermediate values may differ in number, as only the newest is compared. Returns false
    // after the timeout.
    bool waitForLast(const T& value) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kTimeout, [&] { return !values_.empty() && values_.back() == value; });
    }
    bool waitForError() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kTimeout, [&] { return error_ != nullptr; });
    }

    std::vector<T> values() const {
        std::lock_guard lock(mutex_);
        return values_;
    }
    std::exception_ptr error() const {
        std::lock_guard lock(mutex_);
        return error_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<T> values_;
    std::exception_ptr error_;
    bool hold_ = false;
};

}
