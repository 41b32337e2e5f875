#pragma once

#include <QWidget>

#include <string>
#include <vector>

class QListView;
class QVBoxLayout;

namespace palvenor {
class KitLabel;
}

namespace kestravo {

class MetricBar;
class OptimizerViewModel;

// The coverage card (the covered share of the keywords' value and one row per included
// candidate) and, while the analysis has warnings, the suggestions card below it.
class OptimizerCoverageView : public QWidget {
    Q_OBJECT

public:
    explicit OptimizerCoverageView(OptimizerViewModel& model, QWidget* parent = nullptr);

private:
    void showAnalysis();
    void showWarnings();

    OptimizerViewModel& model_;
    palvenor::KitLabel* share_;
    MetricBar* bar_;
    QListView* list_;
    QWidget* suggestions_;
    QVBoxLayout* warningLines_;
    // The label of each warning line made so far; lines beyond the warnings are hidden.
    std::vector<palvenor::KitLabel*> warningTexts_;
};

}
