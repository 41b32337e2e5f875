#pragma once

// A keyword file on a network share that has gone silent: its read or write does not answer until
// the test answers it and, like a read() blocked in the kernel, pays no heed to cancellation. It
// gives up after a generous time, so that a test that waits for it by mistake fails instead of
// hanging.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/keywords/KeywordExport.hpp"
#include "app/keywords/KeywordFileReader.hpp"
#include "models/KeywordCSV.hpp"

namespace kestravo::testing {

class HangingFile {
public:
    static constexpr std::chrono::seconds kGivesUpAfter{30};

    // A read for KeywordFileReader that returns the text answered. Every copy holds this file's state.
    KeywordFileReader::ReadText read() const {
        return [state = state_](const std::filesystem::path&, std::int64_t) {
            auto text = state->hang();
            if (!text) throw KeywordCSV::ImportError::unreadable();
            return *text;
        };
    }
    // A write for KeywordExport that returns once answered.
    KeywordExport::WriteFile write() const {
        return [state = state_](const std::filesystem::path&, std::string_view) {
            if (!state->hang()) throw std::runtime_error("the share never answered");
        };
    }

    // Waits until a read or write has begun; false when none did in time.
    bool waitUntilEntered() const {
        std::unique_lock lock(state_->mutex);
        return state_->changed.wait_for(lock, kGivesUpAfter, [&] { return state_->entered; });
    }
    // Lets the read or write return (a read with the text).
    void answer(std::string text = {}) const {
        {
            std::lock_guard lock(state_->mutex);
            state_->answer = std::move(text);
        }
        state_->changed.notify_all();
    }
    bool hasReturned() const {
        std::lock_guard lock(state_->mutex);
        return state_->returned;
    }
    // Copies of the functions alive: a thread that called one has ended once its copy is gone.
    long copies() const { return state_.use_count() - 1; }

private:
    struct State {
        std::optional<std::string> hang() {
            std::unique_lock lock(mutex);
            entered = true;
            changed.notify_all();
            changed.wait_for(lock, kGivesUpAfter, [&] { return answer.has_value(); });
            returned = true;
            return answer;
        }

        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false;
        bool returned = false;
        std::optional<std::string> answer;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}
