/*
 * Registers small label views, renders a filtered selection of them into a temporary folder, and
 * compares the files found there with the list of missing ones that comes back. A view that is
 * chosen but cannot be written must be reported once for each appearance, light before dark.
 */
#include "app/design/SnapshotRendering.hpp"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

namespace kestravo {
namespace {

palvenor::PalvenorSnapshotView labelView(const QString& name) {
    return {name, [name] { return new QLabel(name); }, 120, 60};
}

TEST(SnapshotRendering, RendersTheChosenViewsLightAndDarkAndReportsFilesNotWritten) {
    QTemporaryDir folder;
    palvenor::PalvenorSnapshotRegistry views;
    views.add(labelView(QStringLiteral("Alpha")));
    views.add(labelView(QStringLiteral("Beta")));
    views.add(labelView(QStringLiteral("Al/../pha"))); // refused by snapshot mode

    palvenor::PalvenorSnapshot::Options options;
    options.outputDirectory = folder.path();
    // The pattern matches both Alpha and the name with slashes, so the refused view counts as
    // chosen and is reported, while Beta is simply left out.
    options.onlyNames = QStringList{QStringLiteral("Al*")};
    const QStringList missing = renderSnapshots(views, options);

    const QDir output(folder.path());
    EXPECT_TRUE(output.exists(QStringLiteral("Alpha-light.png")));
    EXPECT_TRUE(output.exists(QStringLiteral("Alpha-dark.png")));
    EXPECT_FALSE(output.exists(QStringLiteral("Beta-light.png")));
    EXPECT_EQ(missing, (QStringList{output.filePath(QStringLiteral("Al/../pha-light.png")),
                                    output.filePath(QStringLiteral("Al/../pha-dark.png"))}));
}

}
}
