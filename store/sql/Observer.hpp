#pragma once

#include <memory>

namespace kestravo::sql {

class ObservationLoop;

// The handle of a running observation: cancelling it, or letting it go, stops the observation
// (no further fetch, no further value, no error) and waits for its thread unless called from
// that thread, for example from inside a value callback.
class Observer {
public:
    Observer() = default;
    explicit Observer(std::shared_ptr<ObservationLoop> loop) : loop_(std::move(loop)) {}
    Observer(Observer&&) noexcept = default;
    Observer& operator=(Observer&& other) noexcept;
    ~Observer() { cancel(); }

    void cancel();

private:
    std::shared_ptr<ObservationLoop> loop_;
};

}
