/*
 * Presents the optimizer's candidates as rows without copying them: terms, ticks and scores are
 * read from the optimizer on demand, and only the coverage is cached, by term. The optimizer's
 * signals drive the view: new candidates reset the model, while changed exclusions or a new
 * analysis rebuild the cache and refresh rows. Ticks go back through setData(), which emits
 * nothing itself.
 */
#include "app/optimizer/OptimizerCandidateListModel.hpp"

#include "app/optimizer/OptimizerViewModel.hpp"

namespace kestravo {

namespace {

// A missing number becomes an invalid QVariant, which the delegate skips; a stored 0 stays valid
// and is drawn.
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
    connect(&optimizer_, &OptimizerViewModel::excludedChanged, this, [this] {
        refreshCoverage();
        // Without rows there is no first or last index to report, hence the check.
        if (rowCount() > 0) Q_EMIT dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole, CoveredRole});
    });
    // The analysis changes on every keystroke, a coverage mark seldom: only those rows redraw.
    connect(&optimizer_, &OptimizerViewModel::analysisChanged, this, [this] {
        // The old marks are copied before the rebuild to compare against. A term going from absent
        // to not covered counts as unchanged; one going from not covered to covered is redrawn.
        const auto before = covered_;
        refreshCoverage();
        const auto& candidates = optimizer_.candidates();
        for (int row = 0; row < rowCount(); ++row) {
            const auto& term = candidates[static_cast<std::size_t>(row)].term;
            if (isCovered(before, term) != isCovered(covered_, term)) {
                Q_EMIT dataChanged(index(row), index(row), {CoveredRole, Qt::ToolTipRole});
            }
        }
    });
}

bool OptimizerCandidateListModel::isCovered(const std::unordered_map<std::string, bool>& coverage,
                                            const std::string& term) {
    const auto found = coverage.find(term);
    return found != coverage.end() && found->second;
}

void OptimizerCandidateListModel::refreshCoverage() {
    covered_.clear();
    // try_emplace keeps an existing entry, so a repeated term does not overwrite its first mark.
    for (const auto& entry : optimizer_.analysis().coverage) covered_.try_emplace(entry.term, entry.isCovered);
}

int OptimizerCandidateListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a row, asked as a parent, has no children.
    return parent.isValid() ? 0 : static_cast<int>(optimizer_.candidates().size());
}

QVariant OptimizerCandidateListModel::data(const QModelIndex& index, int role) const {
    // Rejects invalid, foreign and out-of-range indexes before the unchecked subscript below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const auto& candidate = optimizer_.candidates()[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole: return QString::fromStdString(candidate.term);
        case Qt::CheckStateRole: return optimizer_.isIncluded(candidate.term) ? Qt::Checked : Qt::Unchecked;
        case Qt::ToolTipRole:
        case CoveredRole: {
            const bool covered = isCovered(covered_, candidate.term);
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
    // Copied, not referenced, so the term stays valid whatever setIncluded() does to the
    // candidates.
    const auto term = optimizer_.candidates()[static_cast<std::size_t>(index.row())].term;
    // Any state other than Checked unticks the term.
    optimizer_.setIncluded(term, value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

Qt::ItemFlags OptimizerCandidateListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
}

}
