/*
 * Checks the help links from the list that describes them to the address a triggered menu item
 * opens. The fixture swaps the workspace's opener for one that records each address, so a test
 * triggers actions and then compares the recorded list. The shared identity is process-wide: the
 * titles and the docs and guides addresses follow it, also in a menu built earlier. Teardown puts
 * both back, so no test starts with another's name or opener.
 */
#include "kit/ui/PalvenorCommands.hpp"

#include "kit/ui/PalvenorAppIdentity.hpp"
#include "kit/ui/PalvenorHelpLink.hpp"
#include "kit/ui/PalvenorLinks.hpp"
#include "kit/ui/PalvenorWorkspace.hpp"

#include "KitTestSupport.hpp"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

namespace palvenor {
namespace {

// The menu's items as text, separators as "—".
QStringList itemTexts(const QMenu& menu) {
    QStringList texts;
    for (QAction* action : menu.actions()) texts << (action->isSeparator() ? QStringLiteral("—") : action->text());
    return texts;
}

class PalvenorCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PalvenorWorkspace::setOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override {
        // The opener holds a pointer to this fixture, so it has to go before the fixture is
        // destroyed.
        PalvenorWorkspace::setOpener({});
        PalvenorAppIdentity::setShared({});
    }

    QList<QUrl> opened;
};

TEST_F(PalvenorCommandsTest, StandardLinksFollowTheIdentity) {
    const auto links = PalvenorHelpLink::standardLinks("Kestravo", "Kestravo");
    ASSERT_EQ(links.size(), 6);
    QStringList shortTitles;
    for (const auto& link : links) shortTitles << link.shortTitle;
    EXPECT_EQ(shortTitles, (QStringList{"Docs", "Guides", "Support", "Website", "Terms", "Privacy"}));
    EXPECT_EQ(links[0].url, PalvenorLinks::docs("kestravo"));
    EXPECT_EQ(links[1].url, PalvenorLinks::guides("kestravo"));
    EXPECT_EQ(links[3].key(), PalvenorLinks::website().toString());
    // Only index 3, the website, starts a section. That is where the menus below have the
    // separator after "Contact Support".
    for (int i = 0; i < 6; ++i) EXPECT_EQ(links[i].startsSection, i == 3);
}

TEST_F(PalvenorCommandsTest, HelpMenuFollowsThePlatformItemsAndTheIdentity) {
    QMenu help("Help");
    help.addAction("Platform Help");
    PalvenorHelpMenuItems* items = addPalvenorCommands(&help);
    EXPECT_EQ(itemTexts(help),
              (QStringList{"Platform Help", "—", "Palvenor Documentation", "Palvenor Guides", "Contact Support", "—",
                           "Palvenor Website", "Terms of Use", "Privacy Policy"}));
    EXPECT_EQ(items->linkActions()[0]->data().toUrl(), PalvenorLinks::docs("palvenor"));

    PalvenorAppIdentity::setShared({"kestravo", "Kestravo"});
    // The menu was filled under the old name and must follow the new one without a second
    // addPalvenorCommands.
    EXPECT_EQ(itemTexts(help),
              (QStringList{"Platform Help", "—", "Kestravo Documentation", "Kestravo Guides", "Contact Support", "—",
                           "Palvenor Website", "Terms of Use", "Privacy Policy"}));
    // linkActions() leaves the separators out, so 1 is the guides and 5 is the privacy page.
    items->linkActions()[1]->trigger();
    items->linkActions()[5]->trigger();
    EXPECT_EQ(opened, (QList<QUrl>{PalvenorLinks::guides("kestravo"), PalvenorLinks::privacy()}));
}

TEST_F(PalvenorCommandsTest, AnAmpersandInTheNameIsShownNotTakenAsAMnemonic) {
    PalvenorAppIdentity::setShared({"tools", "Tools & More"});
    QMenu help;
    PalvenorHelpMenuItems* items = addPalvenorCommands(&help);
    // QAction makes the icon text from the text by stripping mnemonic marks: a doubled ampersand
    // leaves one, a single one would disappear.
    EXPECT_EQ(items->linkActions()[0]->iconText(), "Tools & More Documentation");
}

TEST_F(PalvenorCommandsTest, HandBuiltMenuHasOneSeparatorAndOpensThroughTheSharedOpener) {
    PalvenorAppIdentity::setShared({"kestravo", "Kestravo"});
    std::unique_ptr<QMenu> menu(PalvenorHelpMenu::makeMenu("Help"));
    EXPECT_EQ(menu->title(), "Help");
    EXPECT_EQ(itemTexts(*menu), (QStringList{"Kestravo Documentation", "Kestravo Guides", "Contact Support", "—",
                                             "Palvenor Website", "Terms of Use", "Privacy Policy"}));
    // Here the index counts the separator at 3, so 4 is the website.
    menu->actions()[4]->trigger();
    EXPECT_EQ(opened, QList<QUrl>{PalvenorLinks::website()});

    // An item that carries no address does nothing.
    QAction stray("Stray");
    // The data is text and not a QUrl, so it must not be opened even though it reads like an
    // address.
    stray.setData(QStringLiteral("https://example.com"));
    PalvenorHelpMenu::LinkOpener::shared().open(&stray);
    PalvenorHelpMenu::LinkOpener::shared().open(nullptr);
    EXPECT_EQ(opened.size(), 1);
}

} // namespace
} // namespace palvenor
