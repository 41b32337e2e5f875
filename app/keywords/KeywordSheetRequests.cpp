#include "app/keywords/KeywordSheetRequests.hpp"

namespace kestravo {

QString PickerRequest::title() const {
    return kind == Kind::competitorsKeywords ? QStringLiteral("Competitors' keywords")
                                             : QStringLiteral("Long-tail ideas");
}

QString PickerRequest::subtitle() const {
    return kind == Kind::competitorsKeywords
               ? QStringLiteral("Phrases from the titles of apps ranking for the selected keywords")
               : QStringLiteral(
                     "Combinations of words from the selected keywords. Specific phrases are often "
                     "easier to rank for.");
}

}
