/*
 * Registers two picker screens for snapshots, each as a name, a factory that builds the widget and
 * a size. A factory makes the model first, from fixed rows or over an in-memory container, and
 * then a sheet that takes the model by reference. The model becomes a child of the sheet
 * afterwards, so deleting the returned widget frees both.
 */
#include "app/pickers/PickerSnapshots.hpp"

#include "app/pickers/KeywordPickerModel.hpp"
#include "app/pickers/KeywordPickerSheet.hpp"
#include "app/pickers/StorePickerModel.hpp"
#include "app/pickers/StorePickerSheet.hpp"
#include "kit/ui/PalvenorSnapshotRegistry.hpp"

namespace kestravo {

namespace {

// An app that tracks keywords in three storefronts; nothing is ever sent.
EngineContainer seededContainer() {
    auto now = std::make_shared<SystemNow>();
    EngineContainer container = EngineContainer::inMemory(now);
    StoreApp app;
    app.id = AppID{1};
    app.name = "Snapshot App";
    app.platform = StorePlatform::iphone;
    container.apps().upsert(app, true, now->now());
    const std::pair<const char*, int> markets[] = {{"us", 12}, {"gb", 4}, {"de", 2}};
    for (const auto& [market, count] : markets) {
        // Terms restart at "keyword 0" in each market, so the lists overlap: us gets 0 to 11, gb 0
        // to 3, and de 0 and 1.
        std::vector<std::string> terms;
        for (int i = 0; i < count; ++i) terms.push_back("keyword " + std::to_string(i));
        container.tracking().track(app.id, terms, market, now->now());
    }
    return container;
}

// An empty optional leaves that figure of the row unset, as for a keyword not evaluated yet or an
// app that has no position.
KeywordEvaluation evaluation(const char* term, std::optional<std::int64_t> popularity, PopularitySource source,
                             std::optional<std::int64_t> difficulty, std::optional<std::int64_t> position,
                             std::int64_t appsCount) {
    KeywordEvaluation row;
    row.term = term;
    row.popularity = popularity;
    row.popularitySource = source;
    row.difficulty = difficulty;
    row.position = position;
    row.appsCount = appsCount;
    return row;
}

// Suggestions halfway through their evaluation, two of them ticked.
QWidget* keywordPicker() {
    auto* model = new KeywordPickerModel();
    model->setMinPopularity(0);
    model->setRows({evaluation("photo editor", 72, PopularitySource::apple, 68, 4, 200),
                    evaluation("collage maker", 48, PopularitySource::estimated, 41, 12, 180),
                    evaluation("photo grid", 35, PopularitySource::estimated, 29, std::nullopt, 164),
                    evaluation("picture frames", 14, PopularitySource::estimatedCapped, 22, 88, 140),
                    evaluation("layout app", std::nullopt, PopularitySource::estimated, std::nullopt, 2, 38)});
    model->setSelection({"photo editor", "photo grid"});
    model->setStatus("Found by checking keywords from your name, subtitle and description.");
    // The callback drops the terms it is given and calls done at once, so nothing is tracked from
    // here.
    auto* sheet = new KeywordPickerSheet(QStringLiteral("Keyword Suggestions"),
                                         QStringLiteral("Lumo Photo Editor ranks for 5 untracked keywords in the US"),
                                         *model, [](std::vector<std::string>, std::function<void()> done) { done(); });
    model->setParent(sheet);
    // Qt::Widget drops a window or dialog type set by the constructor, so the sheet can be laid
    // inside a parent and does not open as a window of its own.
    sheet->setWindowFlags(Qt::Widget);
    return sheet;
}

}

void registerPickerSnapshots(palvenor::PalvenorSnapshotRegistry& registry) {
    registry.add({QStringLiteral("KeywordPicker"), keywordPicker, 820, 560});
    registry.add({QStringLiteral("StorePicker"),
                  [] {
                      // The id and platform repeat those of the seeded app, because the tracked
                      // counts are looked up by both.
                      auto* model = new StorePickerModel(seededContainer(), AppID{1}, "gb", StorePlatform::iphone);
                      auto* sheet = new StorePickerSheet(*model);
                      model->setParent(sheet);
                      sheet->setWindowFlags(Qt::Widget);
                      return sheet;
                  },
                  380, 520});
}

}
