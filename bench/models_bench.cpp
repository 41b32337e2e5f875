#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "bench/ImportLimitText.hpp"
#include "models/KeywordCSV.hpp"
#include "models/KeywordNormalizer.hpp"

using namespace kestravo;

namespace {

// A keyword file just under the import limit, in the export's twelve-column form. Every
// `everyNth` term is written in Japanese, the rest in Latin letters with an accent now and then.
std::string keywordFile(int everyNth) {
    std::string text =
        "Keyword,Store,Platform,Popularity,Difficulty,Position,Change 7d,Apps,Opportunity,Tags,Notes,Last Update\r\n";
    const char* stores[] = {"US", "DE", "JP", "FR"};
    std::string line;
    for (int i = 0;; ++i) {
        std::string term = i % everyNth == 0
                               ? "\u5199\u771f\u7de8\u96c6 " + std::to_string(i)
                               : (i % 7 == 0 ? "Caf\u00e9 photo editor " : "photo editor pro ") + std::to_string(i);
        line = term + "," + stores[i % 4] +
               ",iPhone,45,30,12,-3,180,55,travel; \"best\" apps,\"notes, with a comma\",2025-03-04T05:06:07Z\r\n";
        if (text.size() + line.size() > static_cast<std::size_t>(KeywordCSV::maxImportBytes)) break;
        text += line;
    }
    return text;
}

void readAndParseFile(benchmark::State& state, const std::string& file) {
    const auto path =
        std::filesystem::temp_directory_path() / ("kestravo-bench-" + std::to_string(::getpid()) + ".csv");
    std::ofstream(path, std::ios::binary) << file;
    std::size_t keywords = 0, tooLong = 0;
    for (auto _ : state) {
        // Kept in full as many as the import preview keeps, the rest counted.
        const auto parsed = KeywordCSV::parse(KeywordCSV::readImportFile(path, KeywordCSV::maxImportBytes), 1000);
        keywords = parsed.count;
        tooLong = parsed.tooLong;
        benchmark::DoNotOptimize(parsed.keywords.data());
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
    state.counters["keywords"] = static_cast<double>(keywords);
    state.counters["too_long"] = static_cast<double>(tooLong);
}

void readAndParse(benchmark::State& state, int everyNth) { readAndParseFile(state, keywordFile(everyNth)); }

// Files that cost the most per byte; measure one at a time for its peak memory:
//   /usr/bin/time -v build/bench/models_bench --benchmark_filter=worstCase/commas
void worstCase(benchmark::State& state, std::string_view piece) { readAndParseFile(state, bench::importLimitText({}, piece)); }

} // namespace

// Mostly Latin text: one Japanese term in a hundred.
BENCHMARK_CAPTURE(readAndParse, latin_10MB, 100)->Unit(benchmark::kMillisecond);
// Every term Japanese.
BENCHMARK_CAPTURE(readAndParse, japanese_10MB, 1)->Unit(benchmark::kMillisecond);
// One row of ten million empty cells.
BENCHMARK_CAPTURE(worstCase, commas, ",")->Unit(benchmark::kMillisecond);
// A distinct one-word keyword on every line: over a million of them.
BENCHMARK_CAPTURE(worstCase, word_lines, "w#\n")->Unit(benchmark::kMillisecond);
// The same word on every line.
BENCHMARK_CAPTURE(worstCase, same_lines, "word\n")->Unit(benchmark::kMillisecond);
// Bytes that are no UTF-8: read as Latin-1, one line of twice the size.
BENCHMARK_CAPTURE(worstCase, invalid_utf8, "\xff")->Unit(benchmark::kMillisecond);

namespace {

void normalize(benchmark::State& state, const char* keyword) {
    for (auto _ : state) benchmark::DoNotOptimize(KeywordNormalizer::normalize(keyword));
}

} // namespace

BENCHMARK_CAPTURE(normalize, ascii, "  Photo Editor Pro!  ");
BENCHMARK_CAPTURE(normalize, accented, "  \u201cCaf\u00e9 Cr\u00e8me\u201d.  ");
BENCHMARK_CAPTURE(normalize, japanese, "\u5199\u771f\u7de8\u96c6\u3000\u30a2\u30d7\u30ea");
