#pragma once

#include <QAbstractListModel>

#include <string>
#include <unordered_map>

namespace kestravo {

class OptimizerViewModel;

// The optimizer's candidates as a Qt list: the term for display, the tick as the check state
// (setting it unticks or ticks the term in the optimizer), and whether the draft covers it.
class OptimizerCandidateListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { CoveredRole = Qt::UserRole + 1, PopularityRole, DifficultyRole };

    explicit OptimizerCandidateListModel(OptimizerViewModel& optimizer, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void refreshCoverage();
    static bool isCovered(const std::unordered_map<std::string, bool>& coverage, const std::string& term);

    OptimizerViewModel& optimizer_;
    // The first coverage entry of each included term.
    std::unordered_map<std::string, bool> covered_;
};

}
