#pragma once

#include <cstdint>
#include <string>

namespace kestravo {

// How far a corpus job (an import of Apple's top terms, an autocomplete crawl) has come. Each
// value is a complete copy, so a screen can keep it.
struct CorpusProgress {
    // Storefronts of an import; prefixes of the crawl frontier (done ones, all of them).
    std::int64_t done = 0;
    std::int64_t total = 0;
    // Corpus terms written so far in this job, a term written twice counting twice.
    std::int64_t termsAdded = 0;
    // False in the job's last value.
    bool isRunning = false;
    std::string message;

    friend bool operator==(const CorpusProgress&, const CorpusProgress&) = default;
};

}
