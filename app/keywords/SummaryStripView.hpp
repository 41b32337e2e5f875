#pragma once

#include <QWidget>

#include <vector>

#include "app/keywords/KeywordSummary.hpp"
#include "models/TrackedKeyword.hpp"

class QHBoxLayout;

namespace kestravo {

class StatTile;

// The five summary tiles above the keyword table, over all the rows of the app in the market.
class SummaryStripView : public QWidget {
    Q_OBJECT

public:
    explicit SummaryStripView(QWidget* parent = nullptr);

    void setRows(const std::vector<TrackedKeywordRow>& rows);

private:
    QHBoxLayout* row_;
    std::vector<StatTile*> views_;
    // What the tiles show.
    std::vector<SummaryTile> tiles_;
};

}
