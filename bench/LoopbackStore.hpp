#pragma once

// The App Store as the window run's refresh jobs meet it: a server on 127.0.0.1 answering the
// iTunes search and the search hints in their real formats, each term with a result list and a
// priority of its own so that the keywords it reads take popularities spread over the table's
// order. Its search answers can be held, as a slow network holds them, until the run lets them go.

#include <atomic>
#include <cstddef>
#include <filesystem>

#include "engine/EngineContainer.hpp"
#include "support/FakeStore.hpp"

namespace kestravo::bench {

class LoopbackStore {
public:
    LoopbackStore();

    // The library file's engine with every service on this server, its requests unspaced: the
    // host's spacing would stretch a pass of 1,000 reads over an hour.
    EngineContainer open(const std::filesystem::path& library) const;
    SourceEndpoints endpoints() const { return store_.endpoints(); }

    // Search answers wait from now until answer(); once.
    void hold() { held_ = true; }
    void answer() { store_.release(); }
    // The searches received so far.
    std::size_t searches() const { return store_.received("/search").size(); }

private:
    std::atomic<bool> held_ = false;
    // Last, so that it goes first (letting held answers go) while what its handlers read is there.
    testing::FakeStore store_;
};

}
