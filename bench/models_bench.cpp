#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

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

void readAndParse(benchmark::State& state, int everyNth) {
    const auto path =
        std::filesystem::temp_directory_path() / ("kestravo-bench-" + std::to_string(::getpid()) + ".csv");
    const std::string file = keywordFile(everyNth);
    std::ofstream(path, std::ios::binary) << file;
    std::size_t keywords = 0;
    for (auto _ : state) {
        const auto parsed = KeywordCSV::parse(KeywordCSV::readImportFile(path, KeywordCSV::maxImportBytes));
        keywords = parsed.size();
        benchmark::DoNotOptimize(parsed.data());
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
    state.counters["keywords"] = static_cast<double>(keywords);
}

} // namespace

// Mostly Latin text: one Japanese term in a hundred.
BENCHMARK_CAPTURE(readAndParse, latin_10MB, 100)->Unit(benchmark::kMillisecond);
// Every term Japanese.
BENCHMARK_CAPTURE(readAndParse, japanese_10MB, 1)->Unit(benchmark::kMillisecond);

namespace {

void normalize(benchmark::State& state, const char* keyword) {
    for (auto _ : state) benchmark::DoNotOptimize(KeywordNormalizer::normalize(keyword));
}

} // namespace

BENCHMARK_CAPTURE(normalize, ascii, "  Photo Editor Pro!  ");
BENCHMARK_CAPTURE(normalize, accented, "  \u201cCaf\u00e9 Cr\u00e8me\u201d.  ");
BENCHMARK_CAPTURE(normalize, japanese, "\u5199\u771f\u7de8\u96c6\u3000\u30a2\u30d7\u30ea");
