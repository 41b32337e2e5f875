#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "app/design/StatTile.hpp"
#include "app/keywords/SummaryStripView.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

// A large library's figures are wide ("↑8428  ↓1572"); squeezed, the value shrinks but never loses
// characters, whatever width between its minimum and its natural size it gets.
TEST(SummaryStripViewTest, ASqueezedValueShrinksWithoutBeingCut) {
    std::vector<TrackedKeywordRow> rows(10'000);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].position = 42;
        rows[i].change1d = i < 8428 ? 3 : -1;
    }
    SummaryStripView strip;
    strip.setRows(rows);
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
