/*
 * Makes a synthetic keyword corpus and hands out an open repository over it. TermMaker draws terms
 * from a seeded generator, corpusTerms turns them into distinct rows, and corpus stores those rows
 * in a file per size. Later calls in the same process get the repository already open, and later
 * runs reuse the file.
 */
#pragma once

// The keyword corpus the benchmarks search: made-up search terms of one to three words, written
// once per size into the temporary folder and kept there between runs.

#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "models/AppleTopTerm.hpp"
#include "models/CorpusTerm.hpp"
#include "store/CorpusRepository.hpp"

namespace kestravo::bench {

namespace fs = std::filesystem;

// The user id in the name keeps users who share a temporary folder out of each other's files.
inline fs::path benchFolder() {
    const auto folder = fs::temp_directory_path() / ("kestravo-bench-" + std::to_string(getuid()));
    fs::create_directories(folder);
    return folder;
}

inline const std::vector<std::string>& genres() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> codes;
        for (const auto& genre : AppleAdsGenre::all()) codes.push_back(genre.rawValue);
        return codes;
    }();
    return list;
}

// Search terms of one to three words: common app words mixed with made-up words of English-like
// syllables, so that short substrings are as unevenly spread as in real terms.
class TermMaker {
public:
    // Builds the vocabulary of 30,000 made-up words; the same word may occur twice. Each has one
    // to three onset-vowel syllables and one ending: "br" + "ea", then "k" + "i", then "ng" gives
    // "breaking". The empty ending is listed twice, so 2 words in 13 end on the vowel.
    explicit TermMaker(unsigned seed) : random_(seed) {
        const std::vector<std::string> onsets{"b",  "c",  "d",  "f",  "g",  "h",  "j",  "k",  "l",  "m",  "n",  "p",
                                              "r",  "s",  "t",  "v",  "w",  "z",  "br", "ch", "cl", "dr", "fl", "gr",
                                              "ph", "pl", "sh", "sk", "sp", "st", "th", "tr", "qu", "x"};
        const std::vector<std::string> vowels{"a", "e", "i", "o", "u", "ai", "ea", "ee", "oo", "ou", "y"};
        const std::vector<std::string> codas{"", "", "n", "r", "s", "t", "ng", "ck", "ll", "st", "nd", "x", "ing"};
        for (int i = 0; i < 30'000; ++i) {
            std::string word;
            const auto syllables = 1 + pick(3);
            for (std::size_t s = 0; s < syllables; ++s)
                word += onsets[pick(onsets.size())] + vowels[pick(vowels.size())];
            words_.push_back(word + codas[pick(codas.size())]);
        }
    }

    std::string term() {
        static const std::vector<std::string> common{
            "photo",     "editor",     "video",   "maker",     "game",     "games",   "free",     "app",
            "music",     "player",     "for",     "the",       "and",      "pro",     "camera",   "filter",
            "collage",   "chat",       "dating",  "food",      "recipes",  "workout", "fitness",  "bank",
            "money",     "budget",     "weather", "radio",     "news",     "map",     "travel",   "hotel",
            "flight",    "puzzle",     "word",    "solitaire", "cards",    "kids",    "learning", "english",
            "translate", "scanner",    "pdf",     "notes",     "calendar", "todo",    "list",     "timer",
            "sleep",     "meditation", "yoga",    "run",       "tracker",  "step",    "counter"};
        std::string text;
        const auto count = 1 + pick(3);
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) text += ' ';
            // Each word is an even choice between the common list and the made-up vocabulary, so a
            // few words recur in very many terms.
            text += pick(2) == 0 ? common[pick(common.size())] : words_[pick(words_.size())];
        }
        return text;
    }

    // Gives 0 to n - 1; n must not be 0. It is public so that corpusTerms can draw from the same
    // random sequence.
    std::size_t pick(std::size_t n) { return static_cast<std::size_t>(random_() % n); }

private:
    std::mt19937 random_;
    std::vector<std::string> words_;
};

// `count` distinct terms of the storefront: four in five from Apple (popularity, mostly low,
// and a genre), the rest from the autocomplete crawl (neither).
inline std::vector<CorpusTerm> corpusTerms(const std::string& country, std::size_t count, unsigned seed) {
    TermMaker maker(seed);
    std::set<std::string> seen;
    std::vector<CorpusTerm> terms;
    while (terms.size() < count) {
        auto text = maker.term();
        // Repeated terms are dropped and drawn again, so the loop ends only when `count` distinct
        // ones exist.
        if (!seen.insert(text).second) continue;
        CorpusTerm term{country,      std::move(text), CorpusTerm::Source::autocomplete,
                        std::nullopt, std::nullopt,    "2025-10-27"};
        if (maker.pick(5) != 0) {
            const double u = static_cast<double>(maker.pick(10'000)) / 10'000.0;
            term.source = CorpusTerm::Source::apple;
            // Cubing u pushes the values low: u = 0.5 gives 0.125 * 95 = 11.875, cut to 11, so a
            // popularity of 16. The range is 5 to 99, and half the terms get 16 or less.
            term.popularity = 5 + static_cast<std::int64_t>(u * u * u * 95);
            term.genre = genres()[maker.pick(genres().size())];
        }
        terms.push_back(std::move(term));
    }
    return terms;
}

// A corpus of `terms` terms in "us" and 100,000 in "gb", made on first use.
inline const CorpusRepository& corpus(int terms) {
    static std::mutex mutex;
    static std::map<int, CorpusRepository> open;
    // Held while a corpus is built, so a second thread asking for the same size waits and then
    // finds it in the map.
    std::lock_guard lock(mutex);
    if (const auto found = open.find(terms); found != open.end()) return found->second;
    // An existing file is used as it is, so a change to how terms are made takes effect only under
    // a new name.
    const auto file = benchFolder() / ("corpus-v3-" + std::to_string(terms) + ".sqlite");
    // Asked before the database is opened, since opening can create the file.
    const bool exists = fs::exists(file);
    CorpusRepository repository(AppDatabase::onDisk(file));
    if (!exists) {
        repository.upsert(corpusTerms("us", static_cast<std::size_t>(terms), 1), "2025-10-27");
        repository.upsert(corpusTerms("gb", 100'000, 2), "2025-10-27");
        // Moves the write-ahead log into the database file and empties it. SQLite cannot
        // checkpoint inside a write transaction, hence the call without one.
        repository.db.writer().writeWithoutTransaction(
            [](sql::Connection& c) { c.executeScript("PRAGMA wal_checkpoint(TRUNCATE)"); });
    }
    // Map nodes do not move when other sizes are added, so references returned earlier stay valid.
    return open.emplace(terms, std::move(repository)).first->second;
}

}
