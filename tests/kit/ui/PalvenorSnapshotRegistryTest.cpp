/*
 * Checks the kit's built-in list of snapshot views against fixed names in a fixed order, then
 * builds each view to confirm that its minimum height fits the registered height.
 */
#include "kit/ui/PalvenorSnapshotRegistry.hpp"

#include "KitTestSupport.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace palvenor {
namespace {

TEST(PalvenorSnapshotRegistry, TheKitRegistersItsScreens) {
    const PalvenorSnapshotRegistry registry = PalvenorSnapshotRegistry::kit();
    QStringList names;
    for (const PalvenorSnapshotView& view : registry.views()) names << view.name;
    EXPECT_EQ(names, (QStringList{"HazelmereCatalog", "PalvenorAboutView", "PalvenorAcknowledgements",
                                  "PalvenorOnboardingWelcome", "PalvenorOnboardingPermissions",
                                  "PalvenorOnboardingFinal", "UpdatesSettings", "UpdateWindow"}));
    for (const PalvenorSnapshotView& view : registry.views()) {
        std::unique_ptr<QWidget> widget(view.make());
        // A widget with neither a layout nor a hint of its own reports -1 here, which passes.
        EXPECT_LE(widget->minimumSizeHint().height(), view.height) << view.name.toStdString();
    }
}

} // namespace
} // namespace palvenor
