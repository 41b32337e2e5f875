/*
 * Serves canned App Store answers for searches and search hints, and opens an engine whose
 * endpoints point at that server. A hash of the search term picks one of sixteen kinds, and both
 * answers follow from it, so a term keeps its result list and its priority throughout a run. The
 * hold flag is read as each search arrives, so holding affects only later searches.
 */
#include "bench/LoopbackStore.hpp"

#include <array>
#include <functional>
#include <string>

#include "app/shell/SampleData.hpp"
#include "sources/CurlTransport.hpp"
#include "sources/HTTPClient.hpp"
#include "sources/HostRateLimiter.hpp"
#include "support/StoreFormats.hpp"

namespace kestravo::bench {

namespace {

using testing::FakeAnswer;
using testing::ReceivedRequest;
namespace formats = testing::formats;

constexpr std::size_t kAnswerKinds = 16;

// The shapes a search answer takes, by kind: from 8 to 68 apps, the own app somewhere among them.
const std::string& searchAnswer(std::size_t kind) {
    // Built once, on the first call, so later requests pay only for picking a body and not for
    // formatting up to 68 apps.
    static const auto answers = [] {
        std::array<std::string, kAnswerKinds> bodies;
        for (std::size_t k = 0; k < kAnswerKinds; ++k) {
            const std::int64_t count = 8 + 4 * std::int64_t(k);
            // The remainder keeps the own app's place within 1 to count: kind 3 has 20 apps and
            // puts it at 1 + 21 % 20 = 2.
            const std::int64_t own = 1 + std::int64_t(k * 7) % count;
            std::vector<Json> apps;
            for (std::int64_t place = 1; place <= count; ++place) {
                apps.push_back(formats::itunesApp(place == own ? SampleData::kOwnApp.rawValue : 5000 + place,
                                                  "Photo App " + std::to_string(place)));
            }
            bodies[k] = formats::itunesAnswer(apps);
        }
        return bodies;
    }();
    return answers[kind];
}

// A request without a term counts as the empty term. The remainder also keeps the kind a valid
// index into the prepared answers.
std::size_t kindOf(const ReceivedRequest& request) {
    return std::hash<std::string>{}(request.queryValue("term").value_or("")) % kAnswerKinds;
}

// With a charset the server does not compress its answers, which would cost it more than the
// client's whole read.
FakeAnswer ok(std::string body, const char* type) { return FakeAnswer::ok(std::move(body), type); }

}

LoopbackStore::LoopbackStore() {
    store_.respond("/search", [this](const ReceivedRequest& request) {
        FakeAnswer answer = ok(searchAnswer(kindOf(request)), "application/json; charset=utf-8");
        if (held_) answer.delivery = FakeAnswer::Delivery::stalled;
        return answer;
    });
    store_.respond("/WebObjects/MZSearchHints.woa/wa/hints", [](const ReceivedRequest& request) {
        const std::string term = request.queryValue("term").value_or("");
        // Priorities run from 1 for kind 0 to 91 for kind 15, in steps of 6.
        return ok(formats::hintsPlist({{term, std::to_string(1 + kindOf(request) * 6)}}),
                  "application/xml; charset=utf-8");
    });
}

EngineContainer LoopbackStore::open(const std::filesystem::path& library) const {
    const auto now = std::make_shared<SystemNow>();
    const auto sleeper = std::make_shared<TaskSleeper>();
    // The container and its HTTP client get this same limiter.
    const auto limiter = std::make_shared<HostRateLimiter>(now, sleeper, HostRateLimiter::Intervals{}, 0.0, 0.0,
                                                           [] { return 0; });
    return EngineContainer(AppDatabase::onDisk(library), limiter,
                           HTTPClient(std::make_shared<CurlTransport>(), limiter, sleeper, RetryPolicy{}, HttpHeaders{},
                                      now, [] { return 0; }),
                           now, store_.endpoints());
}

}
