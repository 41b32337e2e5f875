/*
 * Serves the storefront table from its own copy of the view model's filtered lines, so row numbers
 * and cell contents stay consistent between resets. A change of summary or search leads to one
 * comparison with that copy, and only a real difference resets the table. Cells are then formatted
 * on request, with extra roles carrying the storefront code and the rating change beside the
 * display text. Callers find a storefront's row by code, because its position can move with every
 * refresh.
 */
#include "app/ratings/RatingsCountryTableModel.hpp"

#include "app/format/DisplayFormat.hpp"
#include "app/ratings/RatingsText.hpp"
#include "app/ratings/RatingsViewModel.hpp"

namespace kestravo {

RatingsCountryTableModel::RatingsCountryTableModel(RatingsViewModel& ratings, QObject* parent)
    : QAbstractTableModel(parent), ratings_(ratings) {
    refresh();
    connect(&ratings_, &RatingsViewModel::summaryChanged, this, &RatingsCountryTableModel::refresh);
    connect(&ratings_, &RatingsViewModel::searchChanged, this, &RatingsCountryTableModel::refresh);
}

// The comparison comes before the reset because a reset drops the view's selection and scroll
// state. A summary signal that leaves the filtered lines equal therefore passes unnoticed by the
// table.
void RatingsCountryTableModel::refresh() {
    auto lines = ratings_.filteredCountries();
    if (lines == lines_) return;
    // The view selects the charted storefront again after the reset.
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
}

int RatingsCountryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

int RatingsCountryTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

// A linear search over the filtered lines, so a storefront hidden by the search also yields -1.
int RatingsCountryTableModel::rowOf(const std::string& code) const {
    for (std::size_t row = 0; row < lines_.size(); ++row) {
        if (lines_[row].country == code) return static_cast<int>(row);
    }
    return -1;
}

QVariant RatingsCountryTableModel::data(const QModelIndex& index, int role) const {
    // Rejects invalid indexes, indexes of another model and child indexes, so the row used below
    // is within lines_.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const CountryRatings& line = lines_[static_cast<std::size_t>(index.row())];
    // Answered before the column switch, so an index from any column of the row gives the code.
    if (role == CodeRole) return QString::fromStdString(line.country);
    switch (index.column()) {
        case country:
            if (role == Qt::DisplayRole) return RatingsText::countryLabel(line.country);
            break;
        case ratings: {
            // Empty for a missing or zero change. ChangeRole then gives an empty string and
            // ChangeUpRole false, so a false ChangeUpRole means a fall only when the text is not
            // empty.
            const auto change = RatingsText::plainChange(line.change);
            if (role == Qt::DisplayRole) return QString::fromStdString(compactCount(line.ratingCount));
            if (role == ChangeRole) return change ? change->text : QString();
            if (role == ChangeUpRole) return change && change->up;
            if (role == Qt::AccessibleTextRole) {
                return QString::fromStdString(compactCount(line.ratingCount)) +
                       (change ? QStringLiteral(", ") + change->text : QString());
            }
            break;
        }
        case average:
            if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
                return RatingsText::twoDecimals(line.averageRating);
            }
            break;
        default: break;
    }
    return {};
}

QVariant RatingsCountryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case country: return QStringLiteral("Country");
        case ratings: return QStringLiteral("Ratings");
        case average: return QStringLiteral("Average Rating");
        default: return {};
    }
}

}
