#pragma once

// What the keyword explorer writes: its corpus counts, the job line, the bottom bar, menu titles,
// help texts and the text it copies. Counts in status lines are grouped for the locale; counts in
// titles are plain digits.

#include <QLocale>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/research/CorpusProgress.hpp"
#include "models/CorpusTerm.hpp"

namespace kestravo {

// "Keyword database: 12,345 terms in 🇺🇸 United States".
std::string corpusTitle(std::int64_t terms, const std::string& country, const QLocale& locale);
// "7,500 Apple top terms · 3 from autocomplete · 99 across all stores".
std::string corpusCountsLine(std::int64_t apple, std::int64_t autocomplete, std::int64_t allStores,
                             const QLocale& locale);
// "This store also indexes: English (U.S.), Spanish (Mexico)".
std::string indexedLanguagesLine(const std::string& country);
// The running job's message, " · +", the terms it added and " terms".
std::string jobLine(const CorpusProgress& job, const QLocale& locale);
// "1,200 keywords · 3 selected".
std::string explorerCountLine(std::int64_t rows, std::int64_t selected, const QLocale& locale);
// "Score 1 Keyword", "Track 3 Keywords".
std::string keywordsActionTitle(const std::string& verb, std::int64_t count);
// The help of the top-terms button: the download text with Apple Search Ads or the data feed.
std::string syncTopTermsHelp(bool hasAppleAds, bool hasDataFeed);
// "Apple" or "Autocomplete", as the table's source column writes it.
std::string_view explorerSourceText(CorpusTerm::Source source);
// The terms sorted (plain text order) and joined by "," without blanks.
std::string copiedTermsText(std::vector<std::string> terms);

}
