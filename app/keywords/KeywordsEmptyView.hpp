#pragma once

// The keyword screen when the app tracks no keyword in the market: a title, what to do, and
// buttons to add keywords or find suggestions.

#include <QWidget>

class QLabel;

namespace kestravo {

class KeywordScreenModel;

class KeywordsEmptyView : public QWidget {
    Q_OBJECT

public:
    // Without suggestions, "Find Suggestions" is offered disabled.
    KeywordsEmptyView(KeywordScreenModel& screen, bool offersSuggestions, QWidget* parent = nullptr);

    // Reads the description from the screen again.
    void refresh();

private:
    KeywordScreenModel& screen_;
    QLabel* description_;
};

}
