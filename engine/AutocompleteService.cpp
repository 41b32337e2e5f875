/*
 * Finds the shortest tried prefix of a term for which the suggestions already contain the whole
 * term. observe normalizes the term, walks the lengths from prefixLengths in rising order and
 * stops at the first hit. hintsFor answers each prefix from the repository, keyed by market,
 * prefix and day, and asks the provider only when nothing is stored.
 */
#include "engine/AutocompleteService.hpp"

#include <algorithm>

#include "models/DayKey.hpp"
#include "models/KeywordNormalizer.hpp"
#include "models/Text.hpp"

namespace kestravo {

AutocompleteService::AutocompleteService(std::shared_ptr<const HintsProviding> hints, HintRepository repository,
                                         std::shared_ptr<const NowProvider> now)
    : hints_(std::move(hints)), repository_(std::move(repository)), now_(std::move(now)) {}

// Gives rising lengths without repeats, ending with the full term: 2 gives 2, 5 gives 3 and 5, 12
// gives 3, 5, 8 and 12.
std::vector<std::int64_t> AutocompleteService::prefixLengths(std::int64_t n) {
    std::vector<std::int64_t> lengths;
    for (const std::int64_t candidate : {std::int64_t{3}, std::int64_t{5}, std::int64_t{8}, n}) {
        if (candidate > 0 && candidate <= n && std::ranges::find(lengths, candidate) == lengths.end()) {
            lengths.push_back(candidate);
        }
    }
    return lengths;
}

AutocompleteObservation AutocompleteService::observe(std::string_view term, const std::string& marketKey) const {
    const std::string normalized = KeywordNormalizer::normalize(term);
    const auto characters = text::graphemes(normalized);
    const auto n = static_cast<std::int64_t>(characters.size());
    AutocompleteObservation observation;
    observation.termLength = n;
    if (n == 0) return observation;

    const std::string day = DayKey::from(now_->now());
    for (const auto length : prefixLengths(n)) {
        const auto& last = characters[static_cast<std::size_t>(length - 1)];
        // Lengths count graphemes but the string needs bytes, so the cut is where the last
        // grapheme ends: graphemes of 1, 2 and 1 bytes make a 4-byte prefix. The views must point
        // into normalized.
        const std::string prefix(normalized.data(),
                                 static_cast<std::size_t>(last.data() + last.size() - normalized.data()));
        const auto hints = hintsFor(prefix, marketKey, day);
        const auto found = std::ranges::find(hints, normalized, &SearchHint::term);
        if (found != hints.end()) {
            observation.found = true;
            observation.prefixLength = length;
            // Counted from zero.
            observation.slot = found - hints.begin();
            observation.priority = found->priority;
            return observation;
        }
    }
    return observation;
}

std::vector<SearchHint> AutocompleteService::hintsFor(const std::string& prefix, const std::string& marketKey,
                                                      const std::string& day) const {
    // A stored empty list is a hit too, as the test is for presence, not entries.
    if (auto cached = repository_.cached(marketKey, prefix, day)) return std::move(*cached);
    auto hints = hints_->hints(prefix, marketKey);
    repository_.save(marketKey, prefix, day, hints);
    return hints;
}
}
