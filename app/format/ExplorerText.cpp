/*
 * Composes the explorer's texts from the numbers, names and flags handed in. Numbers that follow
 * the locale go through grouped, the others through std::to_string, and lists through joined.
 * Nothing is kept between calls.
 */
#include "app/format/ExplorerText.hpp"

#include <algorithm>

#include "app/format/DisplayFormat.hpp"
#include "models/StoreLanguages.hpp"

namespace kestravo {

namespace {

std::string grouped(std::int64_t count, const QLocale& locale) { return locale.toString(qint64(count)).toStdString(); }

std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    // The separator depends on the text so far, not on the index, so empty parts at the front add
    // none.
    for (const auto& part : parts) text += (text.empty() ? "" : separator) + part;
    return text;
}

}

std::string corpusTitle(std::int64_t terms, const std::string& country, const QLocale& locale) {
    return "Keyword database: " + grouped(terms, locale) + " terms in " + storefrontLabel(country);
}

std::string corpusCountsLine(std::int64_t apple, std::int64_t autocomplete, std::int64_t allStores,
                             const QLocale& locale) {
    return grouped(apple, locale) + " Apple top terms \u00B7 " + grouped(autocomplete, locale) +
           " from autocomplete \u00B7 " + grouped(allStores, locale) + " across all stores";
}

std::string indexedLanguagesLine(const std::string& country) {
    return "This store also indexes: " + joined(StoreLanguages::languages(country), ", ");
}

std::string jobLine(const CorpusProgress& job, const QLocale& locale) {
    return job.message + " \u00B7 +" + grouped(job.termsAdded, locale) + " terms";
}

std::string explorerCountLine(std::int64_t rows, std::int64_t selected, const QLocale& locale) {
    return grouped(rows, locale) + " keywords \u00B7 " + std::to_string(selected) + " selected";
}

std::string keywordsActionTitle(const std::string& verb, std::int64_t count) {
    // Only exactly 1 is singular; 0 reads "Track 0 Keywords".
    return verb + " " + std::to_string(count) + " Keyword" + (count == 1 ? "" : "s");
}

std::string syncTopTermsHelp(bool hasAppleAds, bool hasDataFeed) {
    // Either source is enough, so the hint to connect appears only when both are missing.
    if (!hasAppleAds && !hasDataFeed) return "Connect Apple Ads in Settings to download Apple's most searched terms.";
    return "Download Apple's ~7,500 most searched terms with real popularity for every Apple Ads store (a few "
           "minutes).";
}

std::string_view explorerSourceText(CorpusTerm::Source source) {
    // Any source but apple reads as autocomplete, so a new enumerator would need its own case
    // here.
    return source == CorpusTerm::Source::apple ? "Apple" : "Autocomplete";
}

std::string copiedTermsText(std::vector<std::string> terms) {
    // terms is the function's own copy, so sorting leaves the caller's order alone. Bytes are
    // compared: "Zoo" comes before "apple", and duplicates stay.
    std::ranges::sort(terms);
    return joined(terms, ",");
}

}
