#pragma once

// The texts of the keyword table's cells, for reading aloud and for tests; the cells themselves
// are drawn by the delegates.

#include <QString>
#include <QVariant>

#include <optional>
#include <string>

#include "app/keywords/KeywordSort.hpp"
#include "models/Clock.hpp"
#include "models/TrackedKeyword.hpp"

namespace kestravo {

// "5 sec. ago", "3 min. ago", "2 hr. ago", "4 days ago", "1 wk. ago", "2 mo. ago", "1 yr. ago";
// a time after now reads "in …".
std::string relativeDateText(Date date, Date now);
// The Last column: the relative date, or "Pending" before the first read.
std::string lastUpdateText(const std::optional<Date>& lastUpdate, Date now);
// The notes cell's tooltip: the whole notes (a huge note cut short), or a pointer to where they are
// edited when there are none.
std::string notesHelp(const std::optional<std::string>& notes);

QString cellText(const TrackedKeywordRow& row, KeywordColumn column, Date now);
// What a screen reader reads for a cell: its text with what the delegate draws beside it (the
// tags and a read in progress, a popularity's origin mark, the rank's move, an opportunity's class,
// the apps whose icons show). The trend, drawn alone, is the table's to describe.
QString cellAccessibleText(const TrackedKeywordRow& row, KeywordColumn column, Date now, bool refreshing);
// What a screen reader reads after a cell's text: the notes cell's tooltip, where it says more than
// the cell shows.
QString cellAccessibleDescription(const TrackedKeywordRow& row, KeywordColumn column, Date now);
QVariant sortKey(const TrackedKeywordRow& row, KeywordColumn column);

}
