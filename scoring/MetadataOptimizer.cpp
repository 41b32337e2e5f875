/*
 * Measures how well a draft of the three metadata fields covers a list of candidate terms. Both
 * analyze and coveringFields first turn the draft into a DraftWords, with one word set per field
 * and their union, and then test each candidate against it. They match differently: analyze lets
 * singular and plural stand for each other, while coveringFields wants the exact words. Candidates
 * are weighted by value(), so the covered share reflects worth and not the number of terms.
 * Nothing is kept between calls.
 */
#include "scoring/MetadataOptimizer.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "models/KeywordNormalizer.hpp"
#include "models/Text.hpp"
#include "scoring/KeywordMining.hpp"
#include "scoring/TextMatch.hpp"

namespace kestravo {

std::string_view label(MetadataField field) {
    switch (field) {
        case MetadataField::title: return "Title";
        case MetadataField::subtitle: return "Subtitle";
        case MetadataField::keywords: return "Keyword Field";
    }
    return {};
}

std::int64_t limit(MetadataField field) { return field == MetadataField::keywords ? 100 : 30; }

// Normalising here means that later tokenising, comparing and keying by term all work on one
// spelling. The numbers are stored without a range check.
MetadataCandidate::MetadataCandidate(std::string_view term, std::optional<std::int64_t> popularity,
                                     std::optional<std::int64_t> difficulty)
    : term(KeywordNormalizer::normalize(term)), popularity(popularity), difficulty(difficulty) {}

double MetadataCandidate::value() const {
    const double p = popularity ? static_cast<double>(*popularity) : 20;
    // An unknown difficulty weighs as 50, computed the same way so that ties stay ties.
    const auto d = static_cast<double>(difficulty ? std::min<std::int64_t>(*difficulty, 95) : 50);
    // Ten more points of popularity nearly double the value (1.07^10 is about 1.97). Popularity 50
    // with difficulty 40 gives about 29.46 × 0.75 = 22.1.
    return std::pow(1.07, p) * (1.15 - d / 100);
}

// Returns a reference into the draft, valid only as long as the draft itself.
const std::string& MetadataDraft::text(MetadataField field) const {
    switch (field) {
        case MetadataField::title: return title;
        case MetadataField::subtitle: return subtitle;
        case MetadataField::keywords: return keywordField;
    }
    return title;
}

namespace MetadataOptimizer {
namespace {

using WordSet = std::unordered_set<std::string>;

// The lists keep word order for phrase matching; the sets answer whether a word is present.
// Members are initialised in declaration order, so the lists must stay declared before the sets
// built from them.
struct DraftWords {
    std::vector<std::string> titleList, subtitleList;
    WordSet title, subtitle, keywords, all;

    explicit DraftWords(const MetadataDraft& draft)
        : titleList(TextMatch::tokens(draft.title)),
          subtitleList(TextMatch::tokens(draft.subtitle)),
          title(titleList.begin(), titleList.end()),
          subtitle(subtitleList.begin(), subtitleList.end()) {
        // Commas become blanks in a copy, so the field splits into words like the other two. No
        // list is kept for it, since its word order plays no part in phrase matching.
        std::string keywordText = draft.keywordField;
        std::replace(keywordText.begin(), keywordText.end(), ',', ' ');
        for (auto& word : TextMatch::tokens(keywordText)) keywords.insert(std::move(word));
        for (const auto* set : {&title, &subtitle, &keywords}) all.insert(set->begin(), set->end());
    }

    const WordSet& of(MetadataField field) const {
        return field == MetadataField::title ? title : field == MetadataField::subtitle ? subtitle : keywords;
    }
};

constexpr std::array<MetadataField, 3> kFields{MetadataField::title, MetadataField::subtitle, MetadataField::keywords};

// Used on words collected from unordered containers, whose order is unspecified; sorting makes the
// reports repeatable.
void sortByText(std::vector<std::string>& words) {
    std::sort(words.begin(), words.end(), [](const auto& a, const auto& b) { return text::compareScalars(a, b) < 0; });
}

PhraseCoverage cover(const MetadataCandidate& candidate, const DraftWords& draft) {
    const auto words = TextMatch::tokens(candidate.term);
    std::vector<std::string> significant;
    for (const auto& word : words) {
        // Ignored words need not appear in the draft, except when the word is the whole term.
        // Without that exception a term made of one ignored word would have nothing missing and
        // count as covered.
        if (words.size() == 1 || !isIgnoredWord(word)) significant.push_back(word);
    }
    PhraseCoverage coverage{candidate.term, candidate.popularity, candidate.difficulty, false, false, {}, {}};
    for (const auto& word : significant) {
        const bool present =
            draft.all.contains(word) || draft.all.contains(singular(word)) || draft.all.contains(word + "s");
        if (!present) coverage.missingWords.push_back(word);
    }
    for (auto field : kFields) {
        const auto& set = draft.of(field);
        // Fields are matched on exact words only. A term "games" met by "game" in the title is
        // therefore covered but doesn't list the title.
        if (std::any_of(significant.begin(), significant.end(), [&](const auto& w) { return set.contains(w); })) {
            coverage.fields.insert(field);
        }
    }
    // Compares all the term's words, ignored ones included, and only within the title or within
    // the subtitle.
    coverage.isExactPhrase = TextMatch::containsExactPhrase(draft.titleList, words) ||
                             TextMatch::containsExactPhrase(draft.subtitleList, words);
    // The words may be spread over different fields; only their presence somewhere counts.
    coverage.isCovered = coverage.missingWords.empty();
    return coverage;
}

// Counts fields, not occurrences: each field is a set, so a word written twice in the title alone
// is not reported. Singular and plural count as different words here.
std::vector<std::string> duplicateWords(const DraftWords& draft) {
    std::unordered_map<std::string, int> fieldsPerWord;
    for (auto field : kFields) {
        for (const auto& word : draft.of(field)) {
            if (!isIgnoredWord(word)) ++fieldsPerWord[word];
        }
    }
    std::vector<std::string> repeated;
    for (const auto& [word, fields] : fieldsPerWord) {
        if (fields > 1) repeated.push_back(word);
    }
    sortByText(repeated);
    return repeated;
}

std::vector<std::string> warnings(const MetadataDraft& draft, const DraftWords& words,
                                  const std::map<MetadataField, std::int64_t>& counts,
                                  const std::vector<std::string>& repeated) {
    std::vector<std::string> out;
    for (auto field : kFields) {
        // counts must hold an entry for each field, as at() throws otherwise; analyze fills them
        // before calling. A title of 34 characters gives an excess of 4.
        const auto excess = counts.at(field) - limit(field);
        if (excess > 0) {
            out.push_back(std::string(label(field)) + " is " + std::to_string(excess) + " characters over the " +
                          std::to_string(limit(field)) + " limit.");
        }
    }
    if (draft.keywordField.find(", ") != std::string::npos || draft.keywordField.find(" ,") != std::string::npos) {
        out.emplace_back("Remove spaces around commas in the keyword field; they waste characters.");
    }
    std::vector<std::string> ignored;
    for (const auto& word : words.keywords) {
        if (isIgnoredWord(word)) ignored.push_back(word);
    }
    if (!ignored.empty()) {
        sortByText(ignored);
        out.push_back("The keyword field contains words Apple already matches or ignores: " +
                      TextMatch::joined(ignored, ", ") + ".");
    }
    if (!repeated.empty())
        out.push_back("Repeated across fields (only needed once): " + TextMatch::joined(repeated, ", ") + ".");
    return out;
}

} // namespace

// Looks at spelling alone: "games" becomes "game" and "news" becomes "new", while "glass" and
// "gas" stay. The result serves as a key for comparison and need not be a real word.
std::string singular(std::string_view word) {
    if (word.ends_with('s') && !word.ends_with("ss") && text::graphemeCount(word) >= 4) {
        return std::string(word.substr(0, word.size() - 1));
    }
    return std::string(word);
}

// Empty terms add neither a coverage row nor any value to the total. Because warnings reads the
// character counts and the repeated words, both are computed before it.
MetadataAnalysis analyze(const MetadataDraft& draft, const std::vector<MetadataCandidate>& candidates) {
    const DraftWords words(draft);
    MetadataAnalysis analysis;
    double total = 0, covered = 0;
    for (const auto& candidate : candidates) {
        if (candidate.term.empty()) continue;
        auto coverage = cover(candidate, words);
        const double value = candidate.value();
        total += value;
        if (coverage.isCovered) covered += value;
        analysis.coverage.push_back(std::move(coverage));
    }
    // Covered terms come first, then the more popular. Unknown popularity sorts as 0 here,
    // although value() counts it as 20; ties keep the candidates' order.
    std::stable_sort(analysis.coverage.begin(), analysis.coverage.end(), [](const auto& a, const auto& b) {
        if (a.isCovered != b.isCovered) return a.isCovered;
        return a.popularity.value_or(0) > b.popularity.value_or(0);
    });
    for (auto field : kFields) {
        analysis.characterCounts[field] = static_cast<std::int64_t>(text::graphemeCount(draft.text(field)));
    }
    analysis.duplicateWords = duplicateWords(words);
    analysis.warnings = warnings(draft, words, analysis.characterCounts, analysis.duplicateWords);
    // With covered values of 6 and 2 out of a total of 10 the share is 0.8. The test avoids
    // dividing by zero when there are no usable candidates.
    analysis.coveredValueShare = total > 0 ? covered / total : 0;
    return analysis;
}

std::map<std::string, MetadataField> coveringFields(const MetadataDraft& draft,
                                                    const std::vector<MetadataCandidate>& candidates) {
    const DraftWords words(draft);
    std::map<std::string, MetadataField> result;
    for (const auto& candidate : candidates) {
        const auto termWords = TextMatch::tokens(candidate.term);
        // A term without words would pass every all_of test below and be credited to the title.
        if (termWords.empty()) continue;
        // True when each word of the term lies in at least one of the given sets; the words need
        // not share a set.
        auto within = [&](std::initializer_list<const WordSet*> sets) {
            return std::all_of(termWords.begin(), termWords.end(), [&](const auto& word) {
                return std::any_of(sets.begin(), sets.end(), [&](const WordSet* set) { return set->contains(word); });
            });
        };
        std::optional<MetadataField> field;
        // The sets widen step by step, so the first match names the last field needed. With the
        // title "photo editor" and the subtitle "collage maker", "photo collage" is credited to
        // the subtitle.
        if (within({&words.title}))
            field = MetadataField::title;
        else if (within({&words.title, &words.subtitle}))
            field = MetadataField::subtitle;
        else if (within({&words.title, &words.subtitle, &words.keywords}))
            field = MetadataField::keywords;
        // Terms that even all three fields together don't hold are left out of the result.
        if (field) result.insert_or_assign(candidate.term, *field);
    }
    return result;
}

} // namespace MetadataOptimizer
} // namespace kestravo
