#include "app/design/SnapshotCatalog.hpp"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

namespace kestravo {
namespace {

SnapshotView labelView(const QString& name) {
    return {name, [name] { return new QLabel(name); }, 120, 60, std::nullopt};
}

TEST(SnapshotCatalog, RendersTheChosenViewsLightAndDarkAndReportsFilesNotWritten) {
    QTemporaryDir folder;
    SnapshotCatalog catalog;
    catalog.add(labelView(QStringLiteral("Alpha")));
    catalog.add(labelView(QStringLiteral("Beta")));
    catalog.add(labelView(QStringLiteral("Al/../pha"))); // refused by snapshot mode

    palvenor::PalvenorSnapshot::Options options;
    options.outputDirectory = folder.path();
    options.onlyNames = QStringList{QStringLiteral("Al*")};
    const QStringList missing = catalog.render(options);

    const QDir output(folder.path());
    EXPECT_TRUE(output.exists(QStringLiteral("Alpha-light.png")));
    EXPECT_TRUE(output.exists(QStringLiteral("Alpha-dark.png")));
    EXPECT_FALSE(output.exists(QStringLiteral("Beta-light.png")));
    EXPECT_EQ(missing, (QStringList{output.filePath(QStringLiteral("Al/../pha-light.png")),
                                    output.filePath(QStringLiteral("Al/../pha-dark.png"))}));
}

}
}
