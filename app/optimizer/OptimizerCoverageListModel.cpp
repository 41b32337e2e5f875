/*
 * Serves the analysis' keyword coverage to a Qt list view from a private copy of the entries. The
 * copy is taken at construction and replaced, inside a model reset, when an analysis brings
 * different coverage. Row count and row data are read from the copy alone, so they agree with each
 * other between resets.
 */
#include "app/optimizer/OptimizerCoverageListModel.hpp"

#include <QStringList>

#include "app/optimizer/OptimizerText.hpp"
#include "app/optimizer/OptimizerViewModel.hpp"

namespace kestravo {

OptimizerCoverageListModel::OptimizerCoverageListModel(OptimizerViewModel& optimizer, QObject* parent)
    : QAbstractListModel(parent), optimizer_(optimizer), coverage_(optimizer.analysis().coverage) {
    // Nothing is selected in the list, and a change may reorder every entry; most keystrokes
    // change no entry at all, and then the list stays as it is.
    connect(&optimizer_, &OptimizerViewModel::analysisChanged, this, [this] {
        if (optimizer_.analysis().coverage == coverage_) return;
        // The copy may change only between these two calls: views drop their indexes and ask for
        // the rows again around them.
        beginResetModel();
        coverage_ = optimizer_.analysis().coverage;
        endResetModel();
    });
}

int OptimizerCoverageListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is itself a row, and rows in a flat list have no children.
    return parent.isValid() ? 0 : static_cast<int>(coverage_.size());
}

QVariant OptimizerCoverageListModel::data(const QModelIndex& index, int role) const {
    // Turns away invalid indexes and rows past the end, so the subscript below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const PhraseCoverage& entry = coverage_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole: return QString::fromStdString(entry.term);
        case Qt::AccessibleTextRole: return QString::fromStdString(OptimizerText::coverageDescription(entry));
        case CoveredRole: return entry.isCovered;
        case ExactPhraseRole: return entry.isExactPhrase;
        case FieldsRole: {
            QStringList labels;
            for (const auto field : entry.fields) labels.push_back(QString::fromUtf8(label(field)));
            return labels;
        }
        case MissingRole: return QString::fromStdString(OptimizerText::missingWords(entry));
        default: return {};
    }
}

}
