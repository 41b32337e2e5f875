// Scoring hot paths: one read's signals and difficulty (every refresh), the optimizer's analysis
// (every keystroke) and an offline calibration.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "scoring/Difficulty.hpp"
#include "scoring/EstimatorCalibration.hpp"
#include "scoring/MetadataOptimizer.hpp"
#include "scoring/PopularitySignals.hpp"

using namespace kestravo;

namespace {

// Times three scoring computations on synthetic data: signals with difficulty for one read, the
// analysis of a metadata draft, and a calibration over 5,000 samples. Each benchmark builds its
// input before the timing loop, so only the scoring calls are measured. The inputs follow from
// loop indexes and this fixed time instead of a clock or random numbers, which keeps runs
// comparable.
const Date kNow = Date(std::chrono::seconds(1'700'000'000));

// The two name sets differ only in text; every number is the same, so a gap between the plain and
// accented timings comes from handling the text.
std::vector<Competitor> read(bool accented) {
    const std::vector<std::string> names =
        accented ? std::vector<std::string>{"Éditeur Photo Pro", "Fotoğraf Düzenleyici", "写真編集 カメラ",
                                            "Photo Éditeur & Filtres"}
                 : std::vector<std::string>{"Photo Editor Pro", "Best Photo Editor - Filters", "Camera & Photo Editor",
                                            "Collage Maker"};
    std::vector<Competitor> competitors;
    for (int i = 0; i < 25; ++i) {
        Competitor c;
        c.id = AppID{1000 + i};
        c.name = names[static_cast<std::size_t>(i) % names.size()] + " " + std::to_string(i);
        c.developerName = "Studio " + std::to_string(i % 7);
        // Seven developers share the 25 apps: ids 0 to 3 own four each, 4 to 6 own three.
        c.developerId = i % 7;
        // Falls with the square of the place, from 625,000 ratings for the first app to 1,000 for
        // the last.
        c.ratingCount = 1000 * (25 - i) * (25 - i);
        c.averageRating = 3.5 + (i % 3) * 0.5;
        // Ages run from 200 days to 5,000, counted from the same kNow that the difficulty is
        // computed with.
        c.releaseDate = kNow - std::chrono::hours(24 * 200 * (i + 1));
        c.primaryGenreId = 6008;
        competitors.push_back(c);
    }
    return competitors;
}

void signalsAndDifficulty(benchmark::State& state, bool accented) {
    const auto competitors = read(accented);
    const AutocompleteObservation observation{true, 3, 12, 1, std::nullopt};
    const std::string term = accented ? "éditeur photo" : "photo editor";
    for (auto _ : state) {
        // The autocomplete score is computed inside the loop, so its cost is part of the measured
        // time.
        auto signals =
            PopularitySignals::compute(term, competitors, 200, observation, AutocompleteSignal::score(observation));
        auto difficulty = DifficultyCalculator::compute(competitors, term, 200, kNow);
        benchmark::DoNotOptimize(signals);
        benchmark::DoNotOptimize(difficulty);
    }
}

void BM_SignalsAndDifficulty(benchmark::State& state) { signalsAndDifficulty(state, false); }
void BM_SignalsAndDifficultyAccented(benchmark::State& state) { signalsAndDifficulty(state, true); }

void BM_OptimizerAnalysis(benchmark::State& state) {
    const std::vector<std::string> words{"photo",  "editor", "filter",  "collage", "maker",  "camera",
                                         "selfie", "frame",  "picture", "retouch", "beauty", "effects",
                                         "app",    "free",   "best",    "video"};
    std::vector<MetadataCandidate> candidates;
    for (int i = 0; candidates.size() < 2'000; ++i) {
        std::string term = words[static_cast<std::size_t>(i) % words.size()];
        // Adds none, one or two words by i % 3: i = 5 gives "camera", then indexes 38 % 16 = 6 and
        // 41 % 16 = 9, so "camera selfie retouch 5".
        for (int w = 1; w <= i % 3; ++w) term += " " + words[static_cast<std::size_t>(i * 7 + w * 3) % words.size()];
        // The index keeps every term distinct, though the words repeat.
        term += " " + std::to_string(i);
        candidates.emplace_back(term, i % 100, (i * 13) % 100);
    }
    const MetadataDraft draft{"Lumo: Photo Editor & Filters", "Collage Maker, Selfie Camera",
                              "retouch,beauty,effects,frame,picture,video,free,the,photos"};
    for (auto _ : state) benchmark::DoNotOptimize(MetadataOptimizer::analyze(draft, candidates));
}

void BM_Calibration(benchmark::State& state) {
    std::vector<CalibrationSample> samples;
    for (int i = 0; i < 5'000; ++i) {
        CalibrationSample s;
        s.term = "term " + std::to_string(i);
        s.country = "us";
        std::map<std::string, double> signals;
        double label = 10;
        for (std::size_t k = 0; k < PopularitySignals::names().size(); ++k) {
            // Spreads values over 0 to 1 in steps of 0.01: i = 1, k = 2 gives 65 % 101, so 0.65.
            // Signals repeat every 101 samples.
            const double value = static_cast<double>((i * 31 + static_cast<int>(k) * 17) % 101) / 100;
            signals.emplace(PopularitySignals::names()[k], value);
            // The label is an exact linear sum of the signals; those with k % 5 == 0 add nothing,
            // while k = 2 at 0.65 adds 7.8.
            label += static_cast<double>(k % 5) * 6 * value;
        }
        s.label = label;
        s.isNegative = label < 40;
        s.signals = std::move(signals);
        s.hasCompetitors = true;
        samples.push_back(std::move(s));
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            EstimatorCalibration::calibrate(samples, EstimatorWeights::handSetPrior(), 1, "bench", 42));
    }
}

} // namespace

BENCHMARK(BM_SignalsAndDifficulty)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SignalsAndDifficultyAccented)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OptimizerAnalysis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Calibration)->Unit(benchmark::kMillisecond);
