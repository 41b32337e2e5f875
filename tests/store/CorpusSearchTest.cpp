/*
 * Compares `CorpusRepository::search` with a plain SQL statement that filters and sorts
 * everything, over a large seeded corpus and many combinations of text and filters.
 * `referenceSearch` is the yardstick, so a deliberate change to the filters or the order has to be
 * made there as well. A separate test opens a database left at an earlier schema and checks that
 * terms stored before the upgrade are found along with new ones.
 */
#include <random>

#include "models/KeywordNormalizer.hpp"
#include "store/CorpusRepository.hpp"
#include "store/Schema.hpp"
#include "store/StoreFixture.hpp"
#include "store/StoreTestSupport.hpp"

namespace kestravo {
namespace {

using Query = CorpusRepository::Query;
using Source = CorpusTerm::Source;
using sql::Connection;

// The search as one statement that sorts the whole storefront: the reference for its results
// and their order.
std::vector<CorpusTerm> referenceSearch(const AppDatabase& db, const Query& query) {
    // Only fixed fragments are joined into the statement. Values are bound, so each one must be
    // added in the order of its placeholder.
    std::string sql = "SELECT * FROM corpusTerm WHERE country = ?";
    sql::Arguments arguments{query.country};
    if (const auto contains = KeywordNormalizer::normalize(query.contains); !contains.empty()) {
        std::string pattern = "%";
        for (const char c : contains) {
            // Escaping makes these characters match themselves: "50%" becomes the pattern
            // "%50\%%". The backslash needs it too, being the escape character.
            if (c == '\\' || c == '%' || c == '_') pattern += '\\';
            pattern += c;
        }
        sql += " AND term LIKE ? ESCAPE '\\'";
        arguments.emplace_back(pattern + "%");
    }
    if (query.minPopularity) {
        sql += " AND popularity >= ?";
        arguments.emplace_back(*query.minPopularity);
    }
    if (query.maxPopularity) {
        // Comparing NULL gives NULL, which drops the row. The upper bound therefore lets NULL in
        // explicitly, while the lower bound relies on that drop.
        sql += " AND (popularity IS NULL OR popularity <= ?)";
        arguments.emplace_back(*query.maxPopularity);
    }
    if (query.source) {
        sql += " AND source = ?";
        arguments.emplace_back(toString(*query.source));
    }
    if (query.genre) {
        sql += " AND genre = ?";
        arguments.emplace_back(*query.genre);
    }
    // `popularity IS NULL` is 0 or 1, which puts terms without a popularity last. The term itself
    // is the final tie-break and makes the order unique within a country. SQLite treats a negative
    // LIMIT as none.
    sql += " ORDER BY popularity IS NULL, popularity DESC, length(term), term LIMIT ?";
    arguments.emplace_back(query.limit);
    return db.read([&](Connection& connection) {
        std::vector<CorpusTerm> terms;
        connection.forEachRow(sql, arguments, [&](const sql::Row& row) {
            terms.push_back({row.get<std::string>("country"), row.get<std::string>("term"),
                             row.get<std::string>("source") == "apple" ? Source::apple : Source::autocomplete,
                             row.get<std::optional<std::int64_t>>("popularity"),
                             row.get<std::optional<std::string>>("genre"), row.get<std::string>("firstSeen")});
        });
        return terms;
    });
}

// Some 12,000 terms of two storefronts: one common syllable ("ing") in more terms than the
// search index's threshold, every popularity (and none), both sources, genres and none,
// upper-case ASCII, accents, a sharp s, CJK, emoji, LIKE's special characters and quotes.
std::vector<CorpusTerm> variedCorpus() {
    const std::vector<std::string> syllables{"ing", "pho",      "to",  "ed",  "it", "or",    "ca", "fé", "ß",  "日本",
                                             "語",  "👍🏽", "50%", "a_b", "\\", "\"q\"", "Ab", "x",  "zz", " "};
    const std::vector<std::optional<std::string>> genres{std::nullopt, "GAMES", "PHOTO_VIDEO", ""};
    // Seeded, so that a failing query meets the same corpus again.
    std::mt19937 random(11);
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    std::set<std::string> seen;
    std::vector<CorpusTerm> terms;
    while (terms.size() < 12'000) {
        std::string text;
        const auto parts = 1 + pick(5);
        // One time in ten the index equals `parts`, which the loop below never reaches, so no
        // "ing" is forced in. Otherwise exactly one position is replaced by it, which is what
        // makes the syllable so common.
        const auto common = pick(10) == 0 ? parts : pick(parts);
        for (std::size_t i = 0; i < parts; ++i) text += i == common ? "ing" : syllables[pick(syllables.size())];
        const std::string country = pick(4) == 0 ? "de" : "us";
        // Repeats are thrown away and drawn again, which keeps the 12,000 pairs of country and
        // term distinct. The country code has a fixed length, so joining it to the text cannot
        // make two pairs look alike.
        if (!seen.insert(country + text).second) continue;
        const auto source = pick(3) == 0 ? Source::autocomplete : Source::apple;
        std::optional<std::int64_t> popularity;
        // Apple terms get 1 to 100, autocomplete terms only one time in ten. The next line then
        // clears one in eight, so both sources have terms with and without a popularity.
        if (source == Source::apple || pick(10) == 0) popularity = 1 + static_cast<std::int64_t>(pick(100));
        if (pick(8) == 0) popularity.reset();
        terms.push_back({country, text, source, popularity, genres[pick(genres.size())], "2025-01-01"});
    }
    return terms;
}

class CorpusSearchTest : public testing::StoreTest {
protected:
    CorpusRepository corpus{db};
};

TEST_F(CorpusSearchTest, GivesTheSameTermsInTheSameOrderAsSortingTheWholeStorefront) {
    corpus.upsert(variedCorpus(), "2025-01-01");
    // Guards the premise of the test: with fewer matches the comparison would no longer cover a
    // syllable this common, so the test stops here.
    ASSERT_GT(count("SELECT COUNT(*) FROM corpusTerm WHERE term LIKE '%ing%'"), 10'000);

    // Covers texts of one, two and more characters, matches that run across syllables such as
    // "ngp", upper case, surrounding blanks, LIKE's special characters, quotes and texts that find
    // nothing.
    const std::vector<std::string> texts{"",         "i",     "in",   "ing",  "ING",       "ngp",  "ingi", "pho",
                                         "photo",    "to ed", "fé",   "café", "ß",         "ßß",   "日本", "日本語",
                                         "👍🏽", "50%",   "0%",   "_",    "a_b",       "\\",   "\"",   "\"q",
                                         "ab",       "Ab",    "abin", "zzz",  "none here", "  x  "};
    // An empty genre is a real filter, for terms stored with "", and differs from leaving the
    // genre out. The small limits check that cutting off early still keeps the right terms.
    const std::vector<Query> shapes{
        {},
        {.limit = 5},
        {.limit = -1},
        {.minPopularity = 40},
        {.maxPopularity = 30},
        {.minPopularity = 20, .maxPopularity = 25, .limit = 50},
        {.source = Source::autocomplete},
        {.source = Source::apple, .genre = "GAMES"},
        {.maxPopularity = 60, .genre = ""},
        {.minPopularity = 90, .source = Source::autocomplete, .limit = 3},
    };
    // No term belongs to "fr", so both sides must come back empty there. In all this makes 3 × 30
    // × 10 = 900 comparisons.
    for (const auto& country : {"us", "de", "fr"}) {
        for (const auto& text : texts) {
            // Taken by copy, because the country and text are filled in anew for each round.
            for (auto query : shapes) {
                query.country = country;
                query.contains = text;
                EXPECT_EQ(corpus.search(query), referenceSearch(db, query))
                    << country << " \"" << text << "\" min " << query.minPopularity.value_or(-1) << " max "
                    << query.maxPopularity.value_or(-1) << " limit " << query.limit;
            }
        }
    }
}

TEST(CorpusSearchMigration, IndexesTheTermsOfAnEarlierFile) {
    testing::TempFolder folder;
    const auto file = folder / "old.sqlite";
    {
        // Lives in its own block so that the old connections are gone before the file is opened
        // again.
        const auto old = sql::Database::openPool(file.string());
        sql::Migrator migrator;
        // Registers the migrations only up to "v12", so the row below is written before the later
        // ones have run.
        registerMigrations(migrator, "v12");
        migrator.migrate(*old);
        old->write([](Connection& c) {
            c.execute("INSERT INTO corpusTerm VALUES ('us', 'photo editor', 'apple', 50, NULL, 'd', 'd')");
        });
    }
    // Opening the file through `AppDatabase` brings the schema up to date, and the existing row
    // has to become searchable in that step.
    const CorpusRepository corpus(AppDatabase::onDisk(file));
    corpus.upsert({{"us", "video editor", Source::autocomplete, std::nullopt, std::nullopt, "d"}}, "2025-01-02");
    std::vector<std::string> found;
    for (const auto& term : corpus.search({.country = "us", .contains = "editor"})) found.push_back(term.term);
    // "photo editor" has a popularity of 50 and "video editor" none, which fixes their order.
    EXPECT_EQ(found, (std::vector<std::string>{"photo editor", "video editor"}));
}

} // namespace
} // namespace kestravo
