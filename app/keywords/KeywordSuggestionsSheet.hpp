#pragma once

// The keyword suggestions sheet: the keyword picker over discovery's finds, with the scan control
// beside its search; what the user adds is tracked and leaves the suggestions.

class QDialog;
class QWidget;

namespace kestravo {

class KeywordScreenModel;

QDialog* makeKeywordSuggestionsSheet(KeywordScreenModel& screen, QWidget* parent);

}
