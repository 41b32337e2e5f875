/*
 * Supplies the sheet heading for a picker request: competitors' keywords has texts of its own, and
 * the other kind takes those of LongTailIdeas.
 */
#include "app/keywords/KeywordSheetRequests.hpp"

#include "app/pickers/LongTailIdeas.hpp"

namespace kestravo {

QString PickerRequest::title() const {
    return kind == Kind::competitorsKeywords ? QStringLiteral("Competitors' keywords") : LongTailIdeas::title();
}

QString PickerRequest::subtitle() const {
    return kind == Kind::competitorsKeywords
               ? QStringLiteral("Phrases from the titles of apps ranking for the selected keywords")
               : LongTailIdeas::subtitle();
}

}
