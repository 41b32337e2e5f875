#pragma once

// Work begun on a thread of its own before the one that needs its result gets to it, so that the
// two overlap: the start-up's instance lock and database while the application object is made.
// It is never cancelled; whoever began it takes the result once, waiting for it if need be, and a
// failure is thrown there. Going without taking it waits for the work to end.

#include <functional>
#include <future>
#include <utility>

namespace kestravo {

template <typename T> class WorkAhead {
public:
    explicit WorkAhead(std::function<T()> work) : result_(std::async(std::launch::async, std::move(work))) {}

    T take() { return result_.get(); }

private:
    std::future<T> result_;
};

}
