// Benchmarks of the keyword corpus: importing one storefront's week of Apple's top terms, and
// the explorer's corpus search (run on every keystroke) over 100,000 and 500,000 terms of one
// storefront. Search databases are made once per size and kept in the temporary folder between
// runs.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>

#include "engine/research/CorpusService.hpp"
#include "models/KeywordNormalizer.hpp"
#include "store/CorpusRepository.hpp"

namespace kestravo {
namespace {

namespace fs = std::filesystem;
using Query = CorpusRepository::Query;

fs::path benchFolder() {
    const auto folder = fs::temp_directory_path() / ("kestravo-bench-" + std::to_string(getuid()));
    fs::create_directories(folder);
    return folder;
}

double megabytes(long kilobytes) { return static_cast<double>(kilobytes) / 1024.0; }

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long currentKilobytes() {
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

const std::vector<std::string>& genres() {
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
            text += pick(2) == 0 ? common[pick(common.size())] : words_[pick(words_.size())];
        }
        return text;
    }

    std::size_t pick(std::size_t n) { return static_cast<std::size_t>(random_() % n); }

private:
    std::mt19937 random_;
    std::vector<std::string> words_;
};

// `count` distinct terms of the storefront: four in five from Apple (popularity, mostly low,
// and a genre), the rest from the autocomplete crawl (neither).
std::vector<CorpusTerm> corpusTerms(const std::string& country, std::size_t count, unsigned seed) {
    TermMaker maker(seed);
    std::set<std::string> seen;
    std::vector<CorpusTerm> terms;
    while (terms.size() < count) {
        auto text = maker.term();
        if (!seen.insert(text).second) continue;
        CorpusTerm term{country,      std::move(text), CorpusTerm::Source::autocomplete,
                        std::nullopt, std::nullopt,    "2025-10-27"};
        if (maker.pick(5) != 0) {
            const double u = static_cast<double>(maker.pick(10'000)) / 10'000.0;
            term.source = CorpusTerm::Source::apple;
            term.popularity = 5 + static_cast<std::int64_t>(u * u * u * 95);
            term.genre = genres()[maker.pick(genres().size())];
        }
        terms.push_back(std::move(term));
    }
    return terms;
}

// A corpus of `terms` terms in "us" and 100,000 in "gb", made on first use.
const CorpusRepository& corpus(int terms) {
    static std::mutex mutex;
    static std::map<int, CorpusRepository> open;
    std::lock_guard lock(mutex);
    if (const auto found = open.find(terms); found != open.end()) return found->second;
    const auto file = benchFolder() / ("corpus-v3-" + std::to_string(terms) + ".sqlite");
    const bool exists = fs::exists(file);
    CorpusRepository repository(AppDatabase::onDisk(file));
    if (!exists) {
        repository.upsert(corpusTerms("us", static_cast<std::size_t>(terms), 1), "2025-10-27");
        repository.upsert(corpusTerms("gb", 100'000, 2), "2025-10-27");
        repository.db.writer().writeWithoutTransaction(
            [](sql::Connection& c) { c.executeScript("PRAGMA wal_checkpoint(TRUNCATE)"); });
    }
    return open.emplace(terms, std::move(repository)).first->second;
}

struct NamedQuery {
    const char* name;
    Query query;
};

const std::vector<NamedQuery>& queries() {
    static const std::vector<NamedQuery> list{
        {"no text", {}},
        {"1 char 'p'", {.contains = "p"}},
        {"2 chars 'ph'", {.contains = "ph"}},
        {"2 chars rare 'yx'", {.contains = "yx"}},
        {"2 chars absent 'jj' (whole storefront)", {.contains = "jj"}},
        {"3 chars 'pho'", {.contains = "pho"}},
        {"3 chars 'ing'", {.contains = "ing"}},
        {"'photo ed'", {.contains = "photo ed"}},
        {"rare 'quix'", {.contains = "quix"}},
        {"absent 'zzzq'", {.contains = "zzzq"}},
        {"'pho' popularity>=30 genre", {.contains = "pho", .minPopularity = 30, .genre = "GAMES"}},
        {"autocomplete only", {.source = CorpusTerm::Source::autocomplete}},
        {"'ea' popularity<=20", {.contains = "ea", .maxPopularity = 20}},
        {"'game' apple popularity>=50", {.contains = "game", .minPopularity = 50, .source = CorpusTerm::Source::apple}},
        {"'st' genre NEW_PUBLICATION", {.contains = "st", .genre = "NEW_PUBLICATION"}},
    };
    return list;
}

Query pageOf(const NamedQuery& named) {
    Query query = named.query;
    query.country = "us";
    query.limit = 200;
    return query;
}

void BM_CorpusSearch(benchmark::State& state) {
    const auto& repository = corpus(static_cast<int>(state.range(0)));
    const auto& named = queries().at(static_cast<std::size_t>(state.range(1)));
    const auto query = pageOf(named);
    std::size_t rows = 0;
    for (auto _ : state) rows = repository.search(query).size();
    state.SetLabel(named.name);
    state.counters["rows"] = static_cast<double>(rows);
}

// The statement the search replaced, which sorts the whole storefront.
void BM_CorpusSearchSortingEverything(benchmark::State& state) {
    const auto& repository = corpus(static_cast<int>(state.range(0)));
    const auto& named = queries().at(static_cast<std::size_t>(state.range(1)));
    const auto query = pageOf(named);
    std::string sql = "SELECT * FROM corpusTerm NOT INDEXED WHERE country = ?";
    sql::Arguments arguments{query.country};
    if (const auto contains = KeywordNormalizer::normalize(query.contains); !contains.empty()) {
        sql += " AND term LIKE ?";
        arguments.emplace_back("%" + contains + "%");
    }
    sql += " ORDER BY popularity IS NULL, popularity DESC, length(term), term LIMIT 200";
    for (auto _ : state) {
        repository.db.read([&](sql::Connection& c) {
            std::size_t rows = 0;
            c.forEachRow(sql, arguments, [&](const sql::Row&) { ++rows; });
            benchmark::DoNotOptimize(rows);
        });
    }
    state.SetLabel(named.name);
}

void searchArguments(benchmark::internal::Benchmark* benchmark) {
    for (const int size : {100'000, 500'000}) {
        for (int q = 0; q < static_cast<int>(queries().size()); ++q) benchmark->Args({size, q});
    }
}

BENCHMARK(BM_CorpusSearch)->Apply(searchArguments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorpusSearchSortingEverything)
    ->Args({500'000, 0})
    ->Args({500'000, 2})
    ->Args({500'000, 6})
    ->Unit(benchmark::kMillisecond);

// Apple's report in pages of 5000 rows, answered from memory: 99,999 rows (a report of 100,000
// would fill the twentieth page, which the client takes for a report cut short), some 40,000
// terms in one to four genres each.
class MemoryReport final : public AppleAdsClienting {
public:
    explicit MemoryReport(std::int64_t rows) {
        Json page = Json::array();
        std::int64_t term = 0;
        std::mt19937 random(3);
        std::int64_t made = 0;
        while (made < rows) {
            const auto genreCount = 1 + random() % 4;
            for (unsigned g = 0; g < genreCount && made < rows; ++g, ++made) {
                page.push_back({{"searchTerm", "search term " + std::to_string(term)},
                                {"rankInGenre", 1 + random() % 500},
                                {"searchPopularity1to100", 5 + random() % 96},
                                {"searchPopularityInGenre", 1 + random() % 100},
                                {"searchPopularity1to5", 1 + random() % 5},
                                {"genre", genres()[(term + g) % genres().size()]}});
                if (page.size() == 5000) {
                    pages_.push_back(Json{{"result", {{"rows", page}}}}.dump());
                    page = Json::array();
                }
            }
            ++term;
        }
        pages_.push_back(Json{{"result", {{"rows", page}}}}.dump());
    }

    std::vector<AdAccount> adAccounts() override { return {}; }
    std::string send(const std::string&, const std::string&, const std::optional<std::string>& body) override {
        const auto offset = Json::parse(*body)["pagination"]["offset"].get<std::size_t>();
        return pages_.at(offset / 5000);
    }

private:
    std::vector<std::string> pages_;
};

// The whole import of one storefront on a database file: reading the pages, then de-duplicating,
// replacing the week, upserting the corpus and writing the history, one transaction each. The
// first import inserts every term; a repeat finds every term stored.
void BM_ImportOneStorefront(benchmark::State& state) {
    const bool repeat = state.range(0) != 0;
    const auto report = std::make_shared<MemoryReport>(99'999);
    const long before = currentKilobytes();
    std::string last;
    for (auto _ : state) {
        state.PauseTiming();
        const auto file = benchFolder() / "import.sqlite";
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
        const auto database = AppDatabase::onDisk(file);
        const CorpusService service(
            database, nullptr, [&] { return report; }, std::nullopt, std::make_shared<SystemNow>());
        if (repeat) service.importAppleTopTerms({"us"}, [](const CorpusProgress&) {});
        state.ResumeTiming();
        service.importAppleTopTerms({"us"}, [&](const CorpusProgress& progress) { last = progress.message; });
    }
    state.SetLabel(last);
    state.counters["rssBeforeMB"] = megabytes(before);
    state.counters["peakRssMB"] = megabytes(peakKilobytes());
}

BENCHMARK(BM_ImportOneStorefront)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace kestravo
