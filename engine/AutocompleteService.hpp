#pragma once

// Whether the store's search hints offer a term as its first letters are typed: after how
// many letters, at which place of the list, with which priority. Hint lists are cached per
// market, prefix and UTC day.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "models/Clock.hpp"
#include "models/KeywordScore.hpp"
#include "sources/AppSearching.hpp"
#include "store/HintRepository.hpp"

namespace kestravo {

class AutocompleteService {
public:
    AutocompleteService(std::shared_ptr<const HintsProviding> hints, HintRepository repository,
                        std::shared_ptr<const NowProvider> now);

    // Measures the term's hints once, now (unlike the database's observers, nothing is
    // watched afterwards). Throws what the cache read, the hints request or the cache write
    // throws; lengths after a failing one are not probed.
    AutocompleteObservation observe(std::string_view term, const std::string& marketKey) const;

    // 3, 5, 8 and n, each kept when within 1 ... n and not kept before.
    static std::vector<std::int64_t> prefixLengths(std::int64_t n);

private:
    std::vector<SearchHint> hintsFor(const std::string& prefix, const std::string& marketKey,
                                     const std::string& day) const;

    std::shared_ptr<const HintsProviding> hints_;
    HintRepository repository_;
    std::shared_ptr<const NowProvider> now_;
};

}
