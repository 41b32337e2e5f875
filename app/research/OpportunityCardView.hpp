#pragma once

#include <QWidget>

#include "models/AppKeywordInsight.hpp"

namespace kestravo {

// What a keyword is worth to the selected own app: the rank it is expected to hold, the daily
// downloads that brings as a range and the opportunity score in the classification's colour,
// with a caption saying where the numbers come from.
class OpportunityCardView : public QWidget {
    Q_OBJECT

public:
    explicit OpportunityCardView(const AppKeywordInsight& insight, QWidget* parent = nullptr);
};

}
