#pragma once

// The shape of the engine's long jobs: the job runs on a Task of its own and hands each value to
// an unbounded buffer, which a reader drains in order. Ending the stream (cancel() or dropping
// it) cancels the job; values it sends afterwards are never read. A job that ends for any
// reason, cancellation or an escaping exception included, ends the stream, so a reader never
// waits for ever.

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/Channel.hpp"
#include "models/Task.hpp"

namespace kestravo {

template <typename T> class JobStream {
public:
    using Yield = std::function<void(T)>;

    // Starts `job` at once on its own thread; it gets the function that sends a value.
    explicit JobStream(std::function<void(const Yield&)> job) : channel_(std::make_shared<Channel<Item>>()) {
        task_ = Task([channel = channel_, job = std::move(job)] {
            struct EndOnExit {
                Channel<Item>& channel;
                ~EndOnExit() { channel.send(std::nullopt); }
            } end{*channel};
            try {
                job([&](T value) { channel->send(std::move(value)); });
            } catch (const CancellationError&) {
                throw;
            } catch (...) {
                // Jobs report their failures as values; anything escaping only ends the stream
                // instead of ending the program.
            }
        });
    }

    JobStream(JobStream&&) noexcept = default;
    JobStream& operator=(JobStream&&) noexcept = default;

    // The next value, or none once the job has ended and every value was taken. Waits for the
    // job; throws CancellationError when the reading task is cancelled first.
    std::optional<T> next() {
        if (ended_) return std::nullopt;
        auto item = channel_->receive();
        ended_ = !item.has_value();
        return item;
    }

    // Every value up to the end of the job.
    std::vector<T> collect() {
        std::vector<T> values;
        while (auto value = next()) values.push_back(std::move(*value));
        return values;
    }

    // Asks the job to stop, from any thread, even while another thread reads.
    std::stop_source jobStopSource() { return task_.stopSource(); }

    // Ends the stream: the job is asked to stop and this reader takes nothing more.
    void cancel() {
        task_.cancel();
        ended_ = true;
    }

private:
    using Item = std::optional<T>;

    std::shared_ptr<Channel<Item>> channel_;
    bool ended_ = false;
    Task task_;
};

}
