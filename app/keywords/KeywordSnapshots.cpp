#include "app/keywords/KeywordSnapshots.hpp"

#include "app/keywords/ImportPreviewModel.hpp"
#include "app/keywords/ImportPreviewSheet.hpp"
#include "app/pickers/SnapshotWorld.hpp"
#include "kit/ui/PalvenorSnapshotRegistry.hpp"

namespace kestravo {

namespace {

constexpr const char* kFile =
    "Keyword,Store,Tags,Notes\n"
    "photo editor,us,Core; Brand,Our main term\n"
    "collage maker,us,Core,\n"
    "photo grid,gb,,Rising in the UK\n"
    "picture frames,us,,\n"
    "layout app,de,Ideas,\n";

// The sheet never imports here, so it needs no scheduler or background jobs.
QWidget* importPreview() {
    auto* model =
        new ImportPreviewModel({SnapshotWorld::engine(), nullptr, nullptr, nullptr, {}}, "keywords.csv",
                               KeywordCSV::parse(kFile), AppID{SnapshotWorld::kOwnApp}, "us", StorePlatform::iphone);
    auto* sheet = new ImportPreviewSheet(*model);
    model->setParent(sheet);
    sheet->setWindowFlags(Qt::Widget);
    return sheet;
}

}

void registerKeywordSnapshots(palvenor::PalvenorSnapshotRegistry& registry) {
    registry.add({QStringLiteral("ImportPreview"), importPreview, 640, 560});
}

}
