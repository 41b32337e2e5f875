/*
 * Checks that what the theme store, the onboarding presenter and the updater save goes to
 * whichever defaults store is installed at that moment. An Installation object redirects the kit
 * for as long as its scope lasts. The map-backed store shows what arrived there, and QSettings
 * shows what did not.
 */
#include "kit/defaults/PalvenorDefaults.hpp"

#include "kit/ui/KitEnvironment.hpp"
#include "kit/ui/PalvenorOnboardingPresenter.hpp"
#include "kit/ui/PalvenorThemeStore.hpp"
#include "kit/updates/AppcastUpdater.hpp"

#include "KitTestSupport.hpp"

#include <QSettings>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace palvenor {
namespace {

// An application's own store: it keeps what the kit sets and writes no file.
class KeptDefaults final : public PalvenorDefaults {
public:
    QVariant value(const QString& key, const QVariant& fallback) const override {
        // The fallback is for missing keys only: a kept false comes back as false.
        const auto kept = values.find(key);
        return kept == values.end() ? fallback : kept->second;
    }
    void setValue(const QString& key, const QVariant& value) override { values[key] = value; }

    std::map<QString, QVariant> values;
};

// What the kit keeps goes through the store the application installed, also in what the kit made
// before; once the installation goes, the standard settings hold it again.
TEST(PalvenorDefaultsTest, TheKitsSettingsGoThroughTheInstalledStore) {
    // A value left over in the standard settings would fail the check below that the key is absent
    // there.
    QSettings().remove(PalvenorThemeStore::appearanceKey);
    // Made before the installation on purpose: the shared store it is given must lead to the
    // installed one later.
    PalvenorThemeStore theme(PalvenorDefaults::shared());
    const QString flag = QStringLiteral("Tally.onboardingShown");
    const auto kept = std::make_shared<KeptDefaults>();
    {
        const PalvenorDefaults::Installation installed(kept);
        theme.setMode(PalvenorAppearanceMode::dark);
        PalvenorOnboardingPresenter presenter(flag, "Welcome", QSize(640, 480),
                                              [](std::function<void()>) { return new QWidget(); });
        presenter.show();
        delete presenter.window();
        AppcastUpdater::systemEnvironment().settings->setValue(AppcastUpdater::automaticKey, false);

        // map::at throws on a missing key, so a value that never arrived cannot pass for an empty
        // one or a false.
        EXPECT_EQ(kept->values.at(PalvenorThemeStore::appearanceKey).toString(), QStringLiteral("dark"));
        EXPECT_TRUE(presenter.hasShown());
        EXPECT_TRUE(kept->values.at(flag).toBool());
        EXPECT_FALSE(kept->values.at(AppcastUpdater::automaticKey).toBool());
        EXPECT_FALSE(QSettings().contains(PalvenorThemeStore::appearanceKey));
        EXPECT_FALSE(QSettings().contains(flag));
        EXPECT_FALSE(QSettings().contains(AppcastUpdater::automaticKey));
    }
    theme.setMode(PalvenorAppearanceMode::system);
    EXPECT_EQ(QSettings().value(PalvenorThemeStore::appearanceKey).toString(), QStringLiteral("system"));
    // The write after the scope went to QSettings alone, and the application's store still holds
    // the mode from before.
    EXPECT_EQ(kept->values.at(PalvenorThemeStore::appearanceKey).toString(), QStringLiteral("dark"));
    QSettings().remove(PalvenorThemeStore::appearanceKey);
    // Setting the mode also changed the theme and appearance of the whole process, which later
    // tests share.
    setCurrentTheme(PalvenorTheme::system());
    setApplicationAppearance(std::nullopt);
}

} // namespace
} // namespace palvenor
