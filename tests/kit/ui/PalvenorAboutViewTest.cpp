#include "kit/ui/PalvenorAboutView.hpp"

#include "kit/ui/PalvenorAppInfo.hpp"
#include "kit/ui/PalvenorLinkButton.hpp"
#include "kit/ui/PalvenorLinks.hpp"
#include "kit/ui/PalvenorWorkspace.hpp"

#include "KitTestSupport.hpp"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace palvenor {
namespace {

class PalvenorAboutViewTest : public ::testing::Test {
protected:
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

    testing::render(&view);
    QTest::mouseClick(view.websiteLink(), Qt::LeftButton);
    QTest::mouseClick(view.helpLinks()[0], Qt::LeftButton);
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(PalvenorLinks::siteAddress), PalvenorLinks::docs("palvenor")}));
}

TEST_F(PalvenorAboutViewTest, ALinkWithoutAnAddressIsAnActionThatOpensNothing) {
    QList<QUrl> opened;
    PalvenorWorkspace::setOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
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
