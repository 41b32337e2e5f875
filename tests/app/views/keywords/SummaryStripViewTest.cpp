#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>

#include "app/design/StatTile.hpp"
#include "app/keywords/SummaryStripView.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

std::vector<TrackedKeywordRow> movedRows(std::size_t count, std::size_t up) {
    std::vector<TrackedKeywordRow> rows(count);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].position = 42;
        rows[i].change1d = i < up ? 3 : -1;
    }
    return rows;
}

QImage grabAt(SummaryStripView& strip, QSize size) {
    strip.resize(size);
    strip.show();
    testing::drainEvents();
    return strip.grab().toImage();
}

// Tiles take new figures in place: what they show must not differ from tiles made for them, also
// where a detail comes or goes and a tint changes.
TEST(SummaryStripViewTest, NewFiguresLookAsTheyWouldInNewTiles) {
    SummaryStripView updated;
    updated.setRows({});
    const QSize size(740, updated.sizeHint().height() + 20);
    grabAt(updated, size);
    for (const auto& rows : {movedRows(12, 9), movedRows(10'000, 8428), movedRows(3, 0), movedRows(0, 0)}) {
        updated.setRows(rows);
        SummaryStripView made;
        made.setRows(rows);
        EXPECT_EQ(grabAt(updated, size), grabAt(made, size)) << rows.size() << " rows";
    }
}

// A large library's figures are wide ("↑8428  ↓1572"); squeezed, the value shrinks but never loses
// characters, whatever width between its minimum and its natural size it gets.
TEST(SummaryStripViewTest, ASqueezedValueShrinksWithoutBeingCut) {
    SummaryStripView strip;
    strip.setRows(movedRows(10'000, 8428));
    strip.resize(740, strip.sizeHint().height());
    strip.show();
    testing::drainEvents();
    for (const FittedValue* value : strip.findChildren<FittedValue*>()) {
        const std::string text = value->text().toStdString();
        EXPECT_GE(value->width(), value->minimumSizeHint().width()) << text;
        for (int width = value->minimumSizeHint().width(); width <= value->sizeHint().width(); ++width) {
            EXPECT_LE(QFontMetricsF(value->fontFor(width)).horizontalAdvance(value->text()), width)
                << text << " at " << width;
        }
    }
}

}
}
