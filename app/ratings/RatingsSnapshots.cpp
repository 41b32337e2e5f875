/*
 * Registers a rendering of the ratings screen filled with invented data. The callback builds a
 * fresh in-memory store, a view model and a view, all driven by one fixed clock, then loads the
 * app and waits for its summary. Since neither the data nor the day depends on the real date,
 * repeated renderings stay comparable.
 */
#include "app/ratings/RatingsSnapshots.hpp"

#include "app/design/SnapshotRendering.hpp"
#include "app/ratings/RatingsView.hpp"
#include "app/ratings/RatingsViewModel.hpp"
#include "kit/ui/PalvenorSnapshotRegistry.hpp"
#include "models/DayKey.hpp"
#include "store/RatingsRepository.hpp"

namespace kestravo {

namespace {

constexpr AppID kApp{1};

// The snapshot's day, so that every rendering shows the same weeks.
class FixedNow final : public NowProvider {
public:
    explicit FixedNow(Date date) : date_(date) {}
    Date now() const override { return date_; }

private:
    Date date_;
};

// Three weeks of daily ratings in five storefronts, fixed in time; nothing is ever sent.
EngineContainer seededContainer(const std::shared_ptr<const NowProvider>& now) {
    EngineContainer container = EngineContainer::inMemory(now);
    StoreApp app;
    app.id = kApp;
    app.name = "Lumo - Photo Editor";
    container.apps().upsert(app, true, now->now());
    // Each entry holds the code, the final count, the daily change and the final average. France
    // loses ratings and Japan has none, so falling and empty storefronts are covered too.
    const std::tuple<const char*, int, int, double> storefronts[] = {
        {"us", 12840, 41, 4.71}, {"gb", 3120, 9, 4.63}, {"de", 2210, 6, 4.55}, {"fr", 940, -2, 4.48}, {"jp", 0, 0, 0}};
    std::vector<RatingSnapshot> snapshots;
    const std::string today = DayKey::from(now->now());
    for (int daysAgo = 20; daysAgo >= 0; --daysAgo) {
        const std::string day = *DayKey::adding(-daysAgo, today);
        for (const auto& [code, count, daily, average] : storefronts) {
            // Works backwards from the final day. For "us" 20 days earlier the count is 12840 - 41
            // * 20 = 12020 and the average 4.71 - 0.002 * 20 = 4.67. The factor (count > 0) is 0
            // for "jp", which keeps its average at 0 instead of letting it go negative.
            snapshots.push_back({kApp, code, day, count - daily * daysAgo, average - 0.002 * daysAgo * (count > 0)});
        }
    }
    RatingsRepository(container.database()).save(snapshots);
    return container;
}

}

void registerRatingsSnapshots(palvenor::PalvenorSnapshotRegistry& registry) {
    registry.add({QStringLiteral("Ratings"),
                  [] {
                      // Shared by the seeded store and the view model, so the newest snapshot
                      // falls on the day the model takes as today.
                      const auto now = std::make_shared<FixedNow>(*DayKey::date("2025-03-07"));
                      auto* host = snapshotHost();
                      auto* model = new RatingsViewModel(seededContainer(now), snapshotJobs(host), now, host);
                      auto* view = new RatingsView(*model, host);
                      host->layout()->addWidget(view);
                      view->setSelectedApp(kApp);
                      model->load(kApp);
                      // The host is handed back only after the wait for a listed storefront, so
                      // the table is not pictured empty.
                      settleUntil([model] { return !model->summary().countries.empty(); });
                      return host;
                  },
                  1100, 720});
}

}
