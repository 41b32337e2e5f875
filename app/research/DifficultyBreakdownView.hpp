#pragma once

#include <QWidget>

#include <map>
#include <string>
#include <vector>

namespace kestravo {

// How a keyword's difficulty is made up: each factor's sub-score with a bar in its band colour
// and its weight in the score, then chips for the flags that adjusted the score.
class DifficultyBreakdownView : public QWidget {
    Q_OBJECT

public:
    DifficultyBreakdownView(const std::map<std::string, double>& subScores, const std::vector<std::string>& flags,
                            QWidget* parent = nullptr);
};

}
