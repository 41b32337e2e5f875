#include "app/pickers/PickerSnapshots.hpp"

#include "app/pickers/StorePickerModel.hpp"
#include "app/pickers/StorePickerSheet.hpp"
#include "kit/ui/PalvenorSnapshotRegistry.hpp"
#include "sources/CurlTransport.hpp"

namespace kestravo {

namespace {

// An app that tracks keywords in three storefronts; nothing is ever sent.
EngineContainer seededContainer() {
    auto now = std::make_shared<SystemNow>();
    EngineContainer container(std::make_shared<CurlTransport>(), AppDatabase::inMemory(), now,
                              std::make_shared<TaskSleeper>());
    StoreApp app;
    app.id = AppID{1};
    app.name = "Snapshot App";
    app.platform = StorePlatform::iphone;
    container.apps().upsert(app, true, now->now());
    const std::pair<const char*, int> markets[] = {{"us", 12}, {"gb", 4}, {"de", 2}};
    for (const auto& [market, count] : markets) {
        std::vector<std::string> terms;
        for (int i = 0; i < count; ++i) terms.push_back("keyword " + std::to_string(i));
        container.tracking().track(app.id, terms, market, now->now());
    }
    return container;
}

}

void registerPickerSnapshots(palvenor::PalvenorSnapshotRegistry& registry) {
    registry.add({QStringLiteral("StorePicker"),
                  [] {
                      auto* model = new StorePickerModel(seededContainer(), AppID{1}, "gb", StorePlatform::iphone);
                      auto* sheet = new StorePickerSheet(*model);
                      model->setParent(sheet);
                      sheet->setWindowFlags(Qt::Widget);
                      return sheet;
                  },
                  380, 520});
}

}
