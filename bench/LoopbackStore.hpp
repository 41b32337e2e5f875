#pragma once

// The App Store as the window run's refresh jobs meet it: a server on 127.0.0.1 answering the
// iTunes search and the search hints in their real formats, each term with a result list and a
// priority of its own so that the keywords it reads take popularities spread over the table's
// order. Its search answers can be held, as a slow network holds them, until the run lets them go.

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <mutex>

#include "engine/EngineContainer.hpp"
#include "support/FakeStore.hpp"

namespace kestravo::bench {

class LoopbackStore {
public:
    LoopbackStore();
    // Lets held answers go, so that the server's threads can end.
    ~LoopbackStore() { answer(); }

    // The library file's engine with every service on this server, its requests unspaced: the
    // host's spacing would stretch a pass of 1,000 reads over an hour.
    EngineContainer open(const std::filesystem::path& library) const;
    SourceEndpoints endpoints() const { return store_.endpoints(); }

    // Search answers wait from now until answer().
    void hold();
    void answer();
    // The searches received so far.
    std::size_t searches() const { return store_.received("/search").size(); }

private:
    void waitWhileHeld();

    std::mutex mutex_;
    std::condition_variable answering_;
    bool held_ = false;
    // Last, so that it goes first, while what its answers wait on is still there.
    testing::FakeStore store_;
};

}
