/*
 * Times three parsers on synthetic input built in memory: an iTunes answer, a web page with
 * embedded server data and a page of popularity rows. The replaced global operator new and delete
 * keep a running count of heap bytes and its highest value, which PeakMemory reads around a run.
 * Each benchmark passes its input and a parsing lambda to measure, which loops over the parser and
 * sets the counters. The input exists before measure takes its baseline, so its own bytes stay out
 * of peak_MB.
 */
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "models/Json.hpp"
#include "sources/ITunesSearchAdapter.hpp"
#include "sources/SSRExtractor.hpp"
#include "sources/SearchTermPopularityAPI.hpp"
#include "sources/TextPrefix.hpp"
#include "support/StoreFormats.hpp"

// Heap use of the process, for the peak-memory counters.
namespace {
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};
} // namespace

// Puts a header in front of each block to hold the requested size, which operator delete needs to
// lower the count. The header is as large as std::max_align_t, so the pointer handed out keeps
// malloc's alignment.
void* operator new(std::size_t size) {
    void* block = std::malloc(size + sizeof(std::max_align_t));
    if (block == nullptr) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    const auto now = liveBytes += size;
    // A failed exchange reloads peak, so the loop ends once this total is stored or another thread
    // has recorded one at least as high.
    for (auto peak = peakBytes.load(); now > peak && !peakBytes.compare_exchange_weak(peak, now);) {}
    return static_cast<char*>(block) + sizeof(std::max_align_t);
}

void operator delete(void* pointer) noexcept {
    // Deleting null must do nothing; stepping back to a header from it would read invalid memory.
    if (pointer == nullptr) return;
    void* block = static_cast<char*>(pointer) - sizeof(std::max_align_t);
    liveBytes -= *static_cast<std::size_t*>(block);
    std::free(block);
}

void operator delete(void* pointer, std::size_t) noexcept { operator delete(pointer); }

using namespace kestravo;

namespace {

// Peak heap above what was live when the measurement started, in MB.
class PeakMemory {
public:
    // Resets the shared peak to the current level, so measurements must not overlap: a second
    // object would wipe the first one's peak.
    PeakMemory() : base_(liveBytes.load()) { peakBytes = base_; }
    double megabytes() const { return static_cast<double>(peakBytes.load() - base_) / (1024.0 * 1024.0); }

private:
    std::size_t base_;
};

std::string itunesAnswer(int count) {
    std::vector<Json> results;
    for (int i = 0; i < count; ++i) {
        auto app = testing::formats::itunesApp(1'000'000'000LL + i, "Photo Editor Pro " + std::to_string(i));
        app["userRatingCount"] = 120'000 + i;
        app["description"] = std::string(1500, 'd');
        results.push_back(std::move(app));
    }
    return testing::formats::itunesAnswer(results);
}

// A search page of about 2 MB whose server data lists 200 apps with their shelves' furniture.
std::string webPage() {
    Json items = Json::array();
    // The loop ends by size, not by count: after each pass the serialized length of the item just
    // added goes into the total, until that reaches 2,100,000 bytes.
    for (std::size_t i = 0, size = 0; size < 2'100'000; ++i, size += items.back().dump().size()) {
        items.push_back({{"lockup",
                          {{"adamId", std::to_string(1'000'000'000 + i)},
                           {"title", "Photo Editor Pro " + std::to_string(i)},
                           {"subtitle", "Edit, filter and share — café édition"},
                           {"rating", 4.6},
                           {"artwork", {{"template", "https://is1-ssl.mzstatic.com/{w}x{h}bb.{f}"}, {"width", 1024}}}}},
                         {"screenshots", Json::array({std::string(800, 's'), std::string(800, 't')})}});
    }
    const Json data{{"data", Json::array({{{"data", {{"shelves", Json::array({{{"items", items}}})}}}}})}};
    return "<!DOCTYPE html><html><head>" + std::string(50'000, ' ') +
           "<script type=\"module\" src=\"/assets/index.js\"></script></head><body>" +
           "<script type=\"application/json\" id=\"serialized-server-data\">" + data.dump() + "</script></body></html>";
}

// Values cycle with the row number: row 250 gets rank 250, popularity 51 of 100 and 1 of 5.
std::string popularityPage(int rows) {
    Json list = Json::array();
    for (int i = 0; i < rows; ++i) {
        list.push_back({{"searchTerm", "photo editor " + std::to_string(i)},
                        {"rankInGenre", i % 500},
                        {"searchPopularity1to100", 1 + i % 100},
                        {"searchPopularityInGenre", 1 + i % 100},
                        {"searchPopularity1to5", 1 + i % 5},
                        {"genre", "PHOTO_VIDEO"},
                        {"week", "2025-10-05"}});
    }
    return Json{{"result", {{"rows", list}}}}.dump();
}

template <typename Parse> void measure(benchmark::State& state, const std::string& input, Parse parse) {
    PeakMemory peak;
    std::size_t count = 0;
    // The lambdas return only a size, so each parsed result is freed before the next iteration and
    // results don't pile up in the peak.
    for (auto _ : state) count = parse(input);
    state.counters["items"] = static_cast<double>(count);
    state.counters["peak_MB"] = peak.megabytes();
    state.counters["input_MB"] = static_cast<double>(input.size()) / (1024.0 * 1024.0);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void ITunesAnswer200(benchmark::State& state) {
    measure(state, itunesAnswer(200),
            [](const std::string& body) { return ITunesSearchAdapter::parseResponse(body).size(); });
}

void WebPage2MB(benchmark::State& state) {
    measure(state, webPage(), [](const std::string& body) {
        return SSRExtractor::searchIds(SSRExtractor::extract(decodeUtf8Lossy(body))).size();
    });
}

void PopularityPage5000(benchmark::State& state) {
    // This is 2025-10-05 00:00 UTC, the same week popularityPage writes into its rows; change both
    // together.
    const Date week = dateFromUnixSeconds(1'759'622'400);
    measure(state, popularityPage(5000),
            [&](const std::string& body) { return SearchTermPopularityAPI::parseRows(body, "us", week).size(); });
}

} // namespace

BENCHMARK(ITunesAnswer200)->Unit(benchmark::kMillisecond);
BENCHMARK(WebPage2MB)->Unit(benchmark::kMillisecond);
BENCHMARK(PopularityPage5000)->Unit(benchmark::kMillisecond);
