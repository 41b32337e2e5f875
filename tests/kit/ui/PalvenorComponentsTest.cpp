/*
 * Checks cards, pills, section headers and empty states by what they report about themselves
 * instead of by their pixels. A card test sets the environment on the window, makes the card as
 * its child, sends a hover, moves time on where there is an animation to finish, and then reads
 * the offset and the border. The pill test sets its accent on the window in the same way. The
 * empty states are rendered first, and their label geometry is read afterwards.
 */
#include "kit/ui/PalvenorComponents.hpp"

#include "kit/ui/HazelEffect.hpp"
#include "kit/ui/PalvenorButton.hpp"

#include "KitTestSupport.hpp"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QLabel>

#include <gtest/gtest.h>

namespace palvenor {
namespace {

using testing::sameColor;

TEST(PalvenorCard, OnlyALiftingCardReactsToThePointer) {
    QWidget window;
    auto* still = new PalvenorCard(false, 12, new QLabel("x"), &window);
    testing::sendHover(still);
    // Time moves on for the still card as well, so that a wrongly started animation would show.
    testing::advance(1);
    EXPECT_FALSE(still->isHovering());
    EXPECT_DOUBLE_EQ(still->offset(), 0);
    EXPECT_TRUE(sameColor(still->borderColor(), black(0.07)));

    auto* lifting = new PalvenorCard(true, 12, nullptr, &window);
    testing::sendHover(lifting);
    testing::advance(1);
    // Qt's y axis points down, so -2 lifts the card by two points. The effect's combined transform
    // has to carry the same shift as the card reports.
    EXPECT_DOUBLE_EQ(lifting->offset(), -2);
    EXPECT_DOUBLE_EQ(HazelEffect::of(lifting)->combined().dy, -2);
    EXPECT_TRUE(sameColor(lifting->borderColor(), black(0.12)));
}

TEST(PalvenorCard, ReducedMotionSwitchesTheBorderWithoutMoving) {
    QWidget window;
    testing::setTestEnvironment(&window, false, false, true);
    auto* card = new PalvenorCard(true, 12, nullptr, &window);
    testing::sendHover(card);
    // No time is advanced before these checks: with reduced motion the hover border has to be
    // there as soon as the event is handled.
    EXPECT_DOUBLE_EQ(card->offset(), 0);
    EXPECT_TRUE(sameColor(card->borderColor(), black(0.12)));
}

TEST(PalvenorCard, DarkIncreasedContrastBorder) {
    QWidget window;
    testing::setTestEnvironment(&window, true, true);
    auto* card = new PalvenorCard(true, 12, nullptr, &window);
    // This is a copy, so it keeps the resting look when the hover below changes the card.
    const SurfaceLook rest = HazelEffect::of(card)->looks().front();
    EXPECT_DOUBLE_EQ(rest.hairline.width, 1);
    EXPECT_TRUE(sameColor(rest.hairline.inner->color(), white(0.3)));
    EXPECT_TRUE(sameColor(*rest.fill, 0x27272A));
    EXPECT_EQ(rest.shadow, palvenorShadow(true, true));
    testing::sendHover(card);
    testing::advance(1);
    // The looks are fetched again because the copy above stays at rest. The hairline goes from 0.3
    // to 0.45 white.
    EXPECT_TRUE(sameColor(HazelEffect::of(card)->looks().front().hairline.inner->color(), white(0.45)));
}

TEST(PalvenorPill, NeutralOrTinted) {
    QWidget window;
    // The accent is set on the window and reaches both pills from there, but only the tinted one
    // shows it.
    palvenorAccent(&window, PalvenorAccent::orange());
    auto* plain = new PalvenorPill("New", std::nullopt, false, &window);
    auto* tinted = new PalvenorPill("New", QStringLiteral("plus"), true, &window);
    EXPECT_TRUE(sameColor(plain->foreground(), systemColor(SystemColor::secondary, false)));
    EXPECT_TRUE(sameColor(plain->background(), withOpacity(systemColor(SystemColor::primary, false), 0.12)));
    EXPECT_TRUE(sameColor(tinted->foreground(), 0xFF6417));
    EXPECT_TRUE(sameColor(tinted->background(), colorFromHex(0xFF6417, 0.12)));
    // Both pills have the same text, so the 14 extra points come with the symbol.
    EXPECT_EQ(tinted->sizeHint().width(), plain->sizeHint().width() + 14);
}

TEST(PalvenorSectionHeader, UpperCasesItsTitleAsPlainText) {
    PalvenorSectionHeader german(QString::fromUtf8("Straße <b>x</b>"));
    // Upper-casing can lengthen the text: "ß" becomes "SS". The tags are upper-cased too, since
    // they are text here and not markup.
    EXPECT_EQ(german.titleLabel()->text(), QString::fromUtf8("STRASSE <B>X</B>"));
    EXPECT_EQ(german.titleLabel()->textFormat(), Qt::PlainText);
    PalvenorSectionHeader greek(QString::fromUtf8("ελληνικά"));
    EXPECT_EQ(greek.titleLabel()->text(), QString::fromUtf8("ΕΛΛΗΝΙΚΆ"));
    // QFont keeps letter spacing in 64ths, so 0.8 comes back as 51/64, about 0.797, and an exact
    // comparison would fail.
    EXPECT_NEAR(greek.titleLabel()->font().letterSpacing(), 0.8, 1.0 / 64);
}

TEST(PalvenorEmptyState, WrapsItsMessageWithin320Points) {
    PalvenorEmptyState state("plus", "Nothing here", QString("word ").repeated(40));
    state.resize(800, 600);
    testing::render(&state);
    EXPECT_TRUE(state.messageLabel()->wordWrap());
    EXPECT_EQ(state.messageLabel()->width(), 320);
    EXPECT_EQ(state.messageLabel()->geometry().center().x(), state.rect().center().x());
    EXPECT_GE(state.messageLabel()->height(), state.messageLabel()->heightForWidth(320));
    // More than three lines high shows that the text did wrap; the check against heightForWidth
    // shows that it fits.
    EXPECT_GT(state.messageLabel()->height(), 3 * state.messageLabel()->fontMetrics().height());
    EXPECT_EQ(state.messageLabel()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_EQ(state.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(state.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
}

TEST(PalvenorEmptyState, AMessageSetLaterOrANarrowPlaceWrapsItWhole) {
    // Set after construction: the label is sized for the new text.
    PalvenorEmptyState later("plus", "Nothing here", QString());
    later.messageLabel()->setText("Nothing found yet.");
    later.resize(500, 400);
    testing::render(&later);
    const QLabel* label = later.messageLabel();
    // The label started out empty, so a width kept from construction would be too small for this
    // sentence.
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));

    // Narrower than the 320 points it would take: wrapped within the place, not cut.
    PalvenorEmptyState narrow("plus", "Nothing here",
                              "Select a keyword to see its ranking history, scores and competitors.");
    narrow.resize(280, 400);
    testing::render(&narrow);
    const QLabel* message = narrow.messageLabel();
    // The text keeps 28 points free on both sides. QRect::right() is the last pixel inside, so in
    // a width of 280 the label runs from 28 to 252 at most, which is 225 wide and well below 320.
    EXPECT_LE(message->geometry().right(), narrow.width() - 28);
    EXPECT_GE(message->geometry().left(), 28);
    EXPECT_GE(message->height(), message->heightForWidth(message->width()));
    EXPECT_GT(message->height(), message->fontMetrics().height());
}

} // namespace
} // namespace palvenor
