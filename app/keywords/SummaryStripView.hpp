#pragma once

#include <QWidget>

#include <vector>

#include "app/keywords/KeywordSummary.hpp"
#include "models/TrackedKeyword.hpp"

class QHBoxLayout;

namespace kestravo {

// The five summary tiles above the keyword table, over all the rows of the app in the market.
class SummaryStripView : public QWidget {
    Q_OBJECT

public:
    explicit SummaryStripView(QWidget* parent = nullptr);

    void setRows(const std::vector<TrackedKeywordRow>& rows);

private:
    QWidget* makeTile(const SummaryTile& tile);

    QHBoxLayout* row_;
    // What the tiles show.
    std::vector<SummaryTile> tiles_;
};

}
