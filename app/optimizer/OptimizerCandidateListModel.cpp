#include "app/optimizer/OptimizerCandidateListModel.hpp"

#include "app/optimizer/OptimizerViewModel.hpp"

namespace kestravo {

namespace {

QVariant optionalNumber(const std::optional<std::int64_t>& value) {
    return value ? QVariant::fromValue<qlonglong>(*value) : QVariant();
}

}

OptimizerCandidateListModel::OptimizerCandidateListModel(OptimizerViewModel& optimizer, QObject* parent)
    : QAbstractListModel(parent), optimizer_(optimizer) {
    refreshCoverage();
    connect(&optimizer_, &OptimizerViewModel::candidatesChanged, this, [this] {
        beginResetModel();
        endResetModel();
    });
    // Ticks and marks change on every keystroke of the draft; the rows stay.
    const auto marksChanged = [this] {
        if (rowCount() == 0) return;
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole, CoveredRole});
    };
    connect(&optimizer_, &OptimizerViewModel::excludedChanged, this, marksChanged);
    connect(&optimizer_, &OptimizerViewModel::analysisChanged, this, [this, marksChanged] {
        refreshCoverage();
        marksChanged();
    });
}

void OptimizerCandidateListModel::refreshCoverage() {
    covered_.clear();
    for (const auto& entry : optimizer_.analysis().coverage) covered_.try_emplace(entry.term, entry.isCovered);
}

int OptimizerCandidateListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(optimizer_.candidates().size());
}

QVariant OptimizerCandidateListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const auto& candidate = optimizer_.candidates()[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole: return QString::fromStdString(candidate.term);
        case Qt::CheckStateRole: return optimizer_.isIncluded(candidate.term) ? Qt::Checked : Qt::Unchecked;
        case Qt::ToolTipRole:
        case CoveredRole: {
            const auto found = covered_.find(candidate.term);
            const bool covered = found != covered_.end() && found->second;
            if (role == CoveredRole) return covered;
            return covered ? QStringLiteral("Covered") : QStringLiteral("Not covered");
        }
        case PopularityRole: return optionalNumber(candidate.popularity);
        case DifficultyRole: return optionalNumber(candidate.difficulty);
        default: return {};
    }
}

bool OptimizerCandidateListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !checkIndex(index, CheckIndexOption::IndexIsValid)) return false;
    const auto term = optimizer_.candidates()[static_cast<std::size_t>(index.row())].term;
    optimizer_.setIncluded(term, value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

Qt::ItemFlags OptimizerCandidateListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
}

}
