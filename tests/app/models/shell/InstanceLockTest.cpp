#include "app/shell/InstanceLock.hpp"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

namespace kestravo {
namespace {

TEST(InstanceLockTest, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Kestravo/kestravo.lock"));
    {
        const InstanceLock first(path);
        ASSERT_TRUE(first.isHeld());
        EXPECT_EQ(QFileInfo(QFileInfo(path).absolutePath()).permissions() & 0x0077, 0);
        EXPECT_FALSE(InstanceLock(path).isHeld());
    }
    EXPECT_TRUE(InstanceLock(path).isHeld());
}

}
}
