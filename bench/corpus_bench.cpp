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

#include "bench/BenchCorpus.hpp"
#include "engine/research/CorpusService.hpp"
#include "models/KeywordNormalizer.hpp"
#include "store/CorpusRepository.hpp"

namespace kestravo {
namespace {

namespace fs = std::filesystem;
using namespace bench;
using Query = CorpusRepository::Query;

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
