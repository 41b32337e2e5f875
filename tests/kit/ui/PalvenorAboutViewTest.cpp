/*
 * Exercises the about box from its version text to its links and the acknowledgements window. The
 * view takes its details from PalvenorAppInfo and sends addresses through the opener held by
 * PalvenorWorkspace, so tests fill in the former and replace the latter with a recorder before
 * they build a view or click. Link clicks go through real mouse events on a rendered widget, while
 * colour contrast is computed from resolved colours without painting.
 */
#include "kit/ui/PalvenorAboutView.hpp"

#include "kit/ui/PalvenorAcknowledgementsView.hpp"
#include "kit/ui/PalvenorAppInfo.hpp"
#include "kit/ui/PalvenorLinkButton.hpp"
#include "kit/ui/PalvenorLinks.hpp"
#include "kit/ui/PalvenorThemedViews.hpp"
#include "kit/ui/PalvenorWorkspace.hpp"

#include "KitTestSupport.hpp"
#include "ThemeAppearances.hpp"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace palvenor {
namespace {

class PalvenorAboutViewTest : public ::testing::Test {
protected:
    // Both settings outlive a test. The openers capture a local list by reference, so one left
    // installed would write to a destroyed object in a later test.
    void TearDown() override {
        PalvenorAppInfo::setValues({});
        PalvenorWorkspace::setOpener({});
    }
};

TEST_F(PalvenorAboutViewTest, VersionText) {
    struct Case {
        std::optional<QString> shortVersion;
        std::optional<QString> build;
        const char* text;
    };
    // A missing short version becomes 1.0, and the build is added in brackets only when it differs
    // from the version shown. The fourth row proves that the default is applied before the
    // comparison: no short version with build 1.0 gives no brackets.
    const Case cases[] = {
        {"2.1", "2.1", "Version 2.1"},
        {"2.1", "57", "Version 2.1 (57)"},
        {std::nullopt, "57", "Version 1.0 (57)"},
        {std::nullopt, "1.0", "Version 1.0"},
        {std::nullopt, std::nullopt, "Version 1.0"},
        {"3.0", std::nullopt, "Version 3.0"},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(PalvenorAboutView::versionText(row.shortVersion, row.build), row.text) << row.text;
    }
}

TEST_F(PalvenorAboutViewTest, ReadsOnlyTextFromTheInformationFile) {
    // The short version is the number 2, not text, so it counts as missing and the text falls back
    // to 1.0, while the textual build 57 is still used.
    PalvenorAppInfo::setValues({{PalvenorAppInfo::shortVersionKey, 2}, {PalvenorAppInfo::buildKey, "57"}});
    EXPECT_EQ(PalvenorAboutView::versionText(), "Version 1.0 (57)");
    EXPECT_FALSE(infoString(PalvenorAppInfo::shortVersionKey));

    PalvenorAppInfo::setValues({{PalvenorAppInfo::shortVersionKey, "2.1"},
                                {PalvenorAppInfo::buildKey, "57"},
                                {PalvenorAppInfo::copyrightKey, "© 2025 <b>Palvenor</b>"}});
    PalvenorAboutView view("Kestravo", "Rank tracking");
    EXPECT_EQ(view.versionLabel()->text(), "Version 2.1 (57)");
    EXPECT_TRUE(view.versionLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
    ASSERT_TRUE(view.copyrightLabel());
    EXPECT_EQ(view.copyrightLabel()->text(), QString::fromUtf8("© 2025 <b>Palvenor</b>"));
    for (QLabel* label : view.findChildren<QLabel*>()) EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(view.width(), 340);
}

TEST_F(PalvenorAboutViewTest, WebsiteRowAndFiveHelpLinks) {
    QList<QUrl> opened;
    // Records the address instead of starting a browser, and returns true to report it as opened.
    PalvenorWorkspace::setOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    PalvenorAboutView view("Kestravo", "Rank tracking");
    EXPECT_FALSE(view.copyrightLabel());
    EXPECT_EQ(view.websiteLink()->text(), PalvenorLinks::siteDomain);
    QStringList titles;
    for (PalvenorLinkButton* link : view.helpLinks()) {
        titles << link->text();
        EXPECT_NE(link->url(), PalvenorLinks::website());
    }
    EXPECT_EQ(titles, (QStringList{"Docs", "Guides", "Support", "Terms", "Privacy"}));

    // The clicks are aimed at the centre of a widget, so the view needs its layout settled first.
    testing::render(&view);
    QTest::mouseClick(view.websiteLink(), Qt::LeftButton);
    QTest::mouseClick(view.helpLinks()[0], Qt::LeftButton);
    // Comparing the whole list checks the order too, and that one click opens one address.
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(PalvenorLinks::siteAddress), PalvenorLinks::docs("palvenor")}));
}

// The website in the accent, the help links and the acknowledgements in the secondary colour: each
// reads at 4.5:1 on the window under every theme, light and dark.
TEST_F(PalvenorAboutViewTest, EveryLinkReadsOnTheWindowUnderEveryTheme) {
    // The acknowledgements link exists only when this value is set, so it has to come before the
    // view is built; otherwise a null pointer would join the list below.
    PalvenorAppInfo::setValues({{PalvenorAppInfo::acknowledgementsKey, "Inter"}});
    PalvenorAboutView view("Kestravo", "Rank tracking");
    QList<PalvenorLinkButton*> links = view.helpLinks();
    links << view.websiteLink() << view.acknowledgementsLink();
    for (const KitEnvironment& environment : testing::everyThemeAppearance()) {
        // The link colours are resolved against the same environment as the window colour, so one
        // view serves for all the themes without being rendered again.
        const QColor window = kitPalette(environment).color(QPalette::Window);
        for (const PalvenorLinkButton* link : links) {
            EXPECT_GE(contrastRatio(link->color().resolve(environment), window), kReadableContrast)
                << testing::describe(environment) << " " << link->text().toStdString();
        }
    }
}

TEST_F(PalvenorAboutViewTest, AcknowledgementsOpenAsReadOnlyTextInAWindowOfTheirOwn) {
    QList<QUrl> opened;
    PalvenorWorkspace::setOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    EXPECT_FALSE(PalvenorAboutView("Kestravo", "Rank tracking").acknowledgementsLink());

    QString text = QStringLiteral("Inter: SIL Open Font License <b>1.1</b>");
    // The 200 extra lines make the text taller than its window, which the scroll bar check below
    // relies on.
    for (int line = 0; line < 200; ++line) text += QStringLiteral("\nlicence text line %1").arg(line);
    PalvenorAppInfo::setValues({{PalvenorAppInfo::acknowledgementsKey, text}});
    PalvenorAboutView view("Kestravo", "Rank tracking");
    ASSERT_TRUE(view.acknowledgementsLink());
    EXPECT_EQ(view.acknowledgementsLink()->text(), "Acknowledgements");
    // The window is not created with the view; the first click makes it.
    EXPECT_FALSE(view.acknowledgementsView());

    testing::render(&view);
    QTest::mouseClick(view.acknowledgementsLink(), Qt::LeftButton);
    PalvenorAcknowledgementsView* shown = view.acknowledgementsView();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isWindow());
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->windowTitle(), "Acknowledgements");
    // As shipped: markup is shown as written, the text cannot be changed, and it scrolls.
    QPlainTextEdit* notices = shown->textView();
    EXPECT_EQ(notices->toPlainText().toStdString(), text.toStdString());
    // Typing into the text must leave it as it was, which shows that it is read-only.
    QTest::keyClicks(notices, "x");
    EXPECT_EQ(notices->toPlainText().toStdString(), text.toStdString());
    EXPECT_GT(notices->verticalScrollBar()->maximum(), 0);

    shown->close();
    // Closing only hides the window. A second click brings back the same object, so the view still
    // has one such child and does not gather a new one per click.
    QTest::mouseClick(view.acknowledgementsLink(), Qt::LeftButton);
    EXPECT_EQ(view.acknowledgementsView(), shown);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(view.findChildren<PalvenorAcknowledgementsView*>().size(), 1);
    EXPECT_TRUE(opened.isEmpty());

    // Escape closes it, as it closes the about box.
    shown->activateWindow();
    // Activation is asynchronous, so the test waits for it before sending the key.
    ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
    QTest::keyClick(shown, Qt::Key_Escape);
    EXPECT_FALSE(shown->isVisible());
}

TEST_F(PalvenorAboutViewTest, ALinkWithoutAnAddressIsAnActionThatOpensNothing) {
    QList<QUrl> opened;
    PalvenorWorkspace::setOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    // Built without an address, the button still emits clicked, but nothing reaches the opener.
    PalvenorLinkButton link("Refresh", QFont());
    int clicks = 0;
    QObject::connect(&link, &QAbstractButton::clicked, [&] { ++clicks; });
    testing::render(&link);
    QTest::mouseClick(&link, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace
} // namespace palvenor
