#pragma once

#include <QAbstractListModel>

#include <vector>

#include "scoring/MetadataOptimizer.hpp"

namespace kestravo {

class OptimizerViewModel;

// The analysis' coverage entries as a Qt list: the term for display and the rest of an entry
// under its own roles (the fields that cover it in field order, the words it misses).
class OptimizerCoverageListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { CoveredRole = Qt::UserRole + 1, ExactPhraseRole, FieldsRole, MissingRole };

    explicit OptimizerCoverageListModel(OptimizerViewModel& optimizer, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    OptimizerViewModel& optimizer_;
    // The entries shown, kept so that an analysis with the same coverage leaves the rows alone.
    std::vector<PhraseCoverage> coverage_;
};

}
