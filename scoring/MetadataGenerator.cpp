// Drafting the title, subtitle and keyword field from the candidates.

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "models/Text.hpp"
#include "scoring/KeywordMining.hpp"
#include "scoring/MetadataOptimizer.hpp"
#include "scoring/TextMatch.hpp"

namespace kestravo::MetadataOptimizer {
namespace {

// pickTitle stops after this many accepted phrases, which leaves the remaining candidates to the
// subtitle and the keyword field.
constexpr std::size_t kTitlePhrases = 2;

std::size_t characters(std::string_view text) { return text::graphemeCount(text); }

std::string joinedTitleCase(const std::vector<std::string>& phrases, std::string_view separator) {
    std::string out;
    for (const auto& phrase : phrases) {
        if (!out.empty()) out += separator;
        out += titleCase(phrase);
    }
    return out;
}

// Keeps a candidate together with its words so that the three picking steps don't split the term
// again. The pointer refers into the vector passed to generate, so a Ranked must not outlive that
// call.
struct Ranked {
    const MetadataCandidate* candidate;
    std::vector<std::string> words;
};

// Greedy choice in ranked order: each phrase is added on trial, measured, and taken out again if
// the title gets too long. The search then goes on, so a shorter phrase further down can still
// fill the room.
std::vector<std::string> pickTitle(const std::vector<Ranked>& ranked, std::string_view brand,
                                   std::unordered_set<std::string>& used) {
    std::vector<std::string> phrases;
    for (const auto& [candidate, words] : ranked) {
        if (words.empty()) continue;
        // One new word is enough here. After "photo editor", "photo collage" may still join the
        // title, but "editor photo" brings nothing new and is skipped.
        if (!used.empty() && std::all_of(words.begin(), words.end(), [&](const auto& w) { return used.contains(w); }))
            continue;
        phrases.push_back(candidate->term);
        // The measured text includes the brand and the separators. With a four-character brand,
        // "Photo Editor" gives 4 + 2 + 12 = 18; adding "Collage Maker" gives 18 + 3 + 13 = 34,
        // over 30, so it is dropped.
        if (characters(composeTitle(phrases, brand)) > static_cast<std::size_t>(limit(MetadataField::title))) {
            phrases.pop_back();
        } else {
            // Words are marked only when their phrase stays, so those of a rejected phrase remain
            // open to the subtitle and the keyword field.
            used.insert(words.begin(), words.end());
        }
        if (phrases.size() == kTitlePhrases) break;
    }
    return phrases;
}

// Stricter than pickTitle: a single word already used, in the brand, the title or an earlier
// subtitle phrase, rules the phrase out. There is no cap on the number of phrases, only on their
// joined length.
std::vector<std::string> pickSubtitle(const std::vector<Ranked>& ranked, std::unordered_set<std::string>& used) {
    std::vector<std::string> phrases;
    for (const auto& [candidate, words] : ranked) {
        if (words.empty()) continue;
        if (std::any_of(words.begin(), words.end(), [&](const auto& w) { return used.contains(w); })) continue;
        phrases.push_back(candidate->term);
        if (characters(joinedTitleCase(phrases, ", ")) > static_cast<std::size_t>(limit(MetadataField::subtitle))) {
            phrases.pop_back();
        } else {
            used.insert(words.begin(), words.end());
        }
    }
    return phrases;
}

// Each candidate's value shared among its words that are still new; densest per character first.
std::vector<std::string> rankKeywordWords(const std::vector<Ranked>& ranked,
                                          const std::unordered_set<std::string>& used) {
    std::unordered_map<std::string, double> scores;
    for (const auto& [candidate, words] : ranked) {
        std::vector<std::string> fresh;
        for (const auto& word : words) {
            if (!used.contains(word) && !isIgnoredWord(word)) fresh.push_back(word);
        }
        if (fresh.empty()) continue;
        // With a value of 6 and three words, one of them in the title, the two fresh words get 3
        // each. Shares from several candidates add up in scores.
        const double share = candidate->value() / static_cast<double>(fresh.size());
        for (const auto& word : fresh) scores[word] += share;
    }
    struct Dense {
        std::string word;
        double ratio;
    };
    std::vector<Dense> dense;
    // The added 1 stands for the comma a word costs. A score of 6 on five letters and a score of 4
    // on three letters both give a ratio of 1.
    for (const auto& [word, score] : scores) dense.push_back({word, score / static_cast<double>(characters(word) + 1)});
    std::sort(dense.begin(), dense.end(), [](const Dense& a, const Dense& b) {
        // The map yields its words in no fixed order, so ties are settled by text to keep the
        // draft repeatable.
        if (a.ratio != b.ratio) return a.ratio > b.ratio;
        return text::compareScalars(a.word, b.word) < 0;
    });
    std::vector<std::string> words;
    for (auto& entry : dense) words.push_back(std::move(entry.word));
    return words;
}

std::string fillKeywordField(const std::vector<std::string>& words) {
    std::vector<std::string> list;
    std::unordered_set<std::string> singulars;
    std::size_t length = 0;
    for (const auto& word : words) {
        const auto stem = singular(word);
        // Singular and plural share one stem, so after "games" the word "game" is skipped; the one
        // ranked higher is kept.
        if (singulars.contains(stem)) continue;
        const std::size_t next = length + characters(word) + (list.empty() ? 0 : 1);
        // Skipping rather than stopping lets a shorter word use the rest. At length 95, "games"
        // would reach 101 and is passed over, while "game" reaches exactly 100 and fits.
        if (next > static_cast<std::size_t>(limit(MetadataField::keywords))) continue;
        list.push_back(word);
        singulars.insert(stem);
        length = next;
    }
    return TextMatch::joined(list, ",");
}

} // namespace

std::string titleCase(std::string_view phrase) {
    std::string out;
    text::forEachPieceBetween(phrase, ' ', [&](std::string_view piece) {
        if (!out.empty()) out += ' ';
        // Short ignored words keep their spelling, even at the start of a phrase.
        if (isIgnoredWord(piece) && characters(piece) <= 3) {
            out += piece;
            return;
        }
        // Works on the first whole character, not the first byte, so an accented letter of several
        // bytes is raised intact.
        const auto first = text::graphemes(piece).front();
        out += text::uppercase(first);
        out += piece.substr(first.size());
    });
    return out;
}

// pickTitle measures with this same function, so the length it checks is that of the final title.
// The colon appears only when both parts are present.
std::string composeTitle(const std::vector<std::string>& phrases, std::string_view brand) {
    const std::string joined = joinedTitleCase(phrases, " & ");
    if (brand.empty()) return joined;
    if (joined.empty()) return std::string(brand);
    return std::string(brand) + ": " + joined;
}

MetadataDraft generate(const std::vector<MetadataCandidate>& candidates, std::optional<std::string_view> brandText) {
    std::vector<Ranked> ranked;
    for (const auto& candidate : candidates) {
        if (!candidate.term.empty()) ranked.push_back({&candidate, TextMatch::tokens(candidate.term)});
    }
    // The stable sort leaves candidates of equal value in the caller's order.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.candidate->value() > b.candidate->value(); });

    const auto brand = text::trimBlanks(brandText.value_or(""));
    const auto brandWords = TextMatch::tokens(brand);
    // Seeding the set with the brand's words keeps them from being spent again in the subtitle or
    // the keyword field.
    std::unordered_set<std::string> used(brandWords.begin(), brandWords.end());
    // The order matters: each step adds its words to used, and the next one reads them.
    const auto titlePhrases = pickTitle(ranked, brand, used);
    const auto subtitlePhrases = pickSubtitle(ranked, used);
    return {composeTitle(titlePhrases, brand), joinedTitleCase(subtitlePhrases, ", "),
            fillKeywordField(rankKeywordWords(ranked, used))};
}

} // namespace kestravo::MetadataOptimizer
