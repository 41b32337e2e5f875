#pragma once

// Explores the keywords around one seed phrase in a market: the store's hints of the seed (and
// of the seed followed by each letter), and a term's popularity and difficulty on demand.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/JobStream.hpp"
#include "engine/KeywordReadService.hpp"
#include "engine/ScoringService.hpp"
#include "engine/research/ResearchRow.hpp"
#include "models/Clock.hpp"
#include "sources/AppSearching.hpp"
#include "store/AppDatabase.hpp"

namespace kestravo {

class ResearchService {
public:
    ResearchService(std::shared_ptr<const HintsProviding> hints, KeywordReadService keywordReadService,
                    ScoringService scoring, AppDatabase database, std::shared_ptr<const NowProvider> now);

    // A row per distinct hint term as the hints arrive: the seed's own hints, then with
    // `expand` those of "<seed> a" ... "<seed> z". A failing request adds nothing; ending the
    // stream stops the job before its next request.
    JobStream<ResearchRow> suggestions(std::string seed, std::string marketKey, bool expand) const;

    // The term with the popularity and difficulty of its score, reading the term when today
    // has no read and scoring the read when the latest score is of an older formula. None when
    // the term is empty or cannot be read. Throws only CancellationError, when its task is
    // stopped.
    std::optional<ResearchRow> score(std::string_view term, const std::string& marketKey) const;

private:
    void runSuggestions(const std::string& seed, const std::string& marketKey, bool expand,
                        const JobStream<ResearchRow>::Yield& yield) const;

    std::shared_ptr<const HintsProviding> hints_;
    KeywordReadService keywordReadService_;
    ScoringService scoring_;
    AppDatabase database_;
    std::shared_ptr<const NowProvider> now_;
};

}
