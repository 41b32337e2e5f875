/*
 * Builds the filter panel and keeps it in step with the keyword model, which alone holds the
 * filters. An edit copies the model's current filters, changes one field and hands the whole value
 * back; filtersChanged then leads to showFilters(), which writes the values into the widgets. The
 * tag pickers are made anew by rebuildTags() when the tag list changes. Writing into the widgets
 * must not count as an edit, or the two directions would feed each other.
 */
#include "app/keywords/KeywordFiltersView.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

#include "app/design/DesignKit.hpp"
#include "app/design/FieldText.hpp"
#include "app/keywords/KeywordsViewModel.hpp"
#include "kit/ui/KitLabel.hpp"

namespace kestravo {

using namespace palvenor;
using Filters = KeywordsViewModel::Filters;

namespace {

// Formats in the same default locale that parseBound() reads, so a shown bound reads back as the
// same number: in US English 1000 shows as "1,000" and parses to 1000. No bound gives an empty
// text.
QString boundText(const std::optional<std::int64_t>& value) {
    return value ? QLocale().toString(static_cast<qlonglong>(*value)) : QString();
}

KitLabel* sectionTitle(const QString& text, QWidget* parent) {
    return new KitLabel(text, rampFont(PalvenorType::Style::headline), Paint::system(SystemColor::secondaryLabel),
                        parent);
}

// Rank choices and the bound each stands for.
const std::pair<const char*, std::optional<std::int64_t>> kRanks[] = {
    {"Any", std::nullopt}, {"Top 3", 3}, {"Top 10", 10}, {"Top 50", 50}};

}

// Blanks around the number are ignored. Text such as "12a", or a number too large for 64 bits,
// gives no bound rather than an error. There is no range check: "-5" comes back as -5.
std::optional<std::int64_t> KeywordFiltersView::parseBound(const QString& text) {
    bool ok = false;
    const qlonglong value = QLocale().toLongLong(text.trimmed(), &ok);
    if (!ok) return std::nullopt;
    return value;
}

QLineEdit* KeywordFiltersView::boundField(const QString& placeholder, const QString& name) {
    auto* field = new QLineEdit(this);
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    // The placeholder disappears once the field holds text; the accessible name stays.
    field->setAccessibleName(placeholder);
    field->setFixedWidth(60);
    return field;
}

// The order matters: the widgets come first, then the connections, and the first fill last,
// because showFilters() and rebuildTags() use the member pointers that are set on the way.
KeywordFiltersView::KeywordFiltersView(KeywordsViewModel& keywords, QWidget* parent)
    : QWidget(parent), keywords_(keywords) {
    setObjectName(QStringLiteral("keywordFilters"));
    setFixedWidth(340);
    setMaximumHeight(520);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);

    // Takes the member pointers by reference and fills them in, so one call makes both fields of a
    // range. The name completes the object names: "Popularity" gives "minPopularity" and
    // "maxPopularity".
    const auto rangeRow = [this, column](const QString& title, QLineEdit*& min, QLineEdit*& max, const QString& name) {
        column->addWidget(sectionTitle(title, this));
        auto* row = new QHBoxLayout();
        min = boundField(QStringLiteral("Min"), QStringLiteral("min") + name);
        max = boundField(QStringLiteral("Max"), QStringLiteral("max") + name);
        row->addWidget(min);
        row->addWidget(new QLabel(QStringLiteral("to"), this));
        row->addWidget(max);
        row->addStretch();
        column->addLayout(row);
    };
    rangeRow(QStringLiteral("Popularity"), minPopularity_, maxPopularity_, QStringLiteral("Popularity"));
    rangeRow(QStringLiteral("Difficulty"), minDifficulty_, maxDifficulty_, QStringLiteral("Difficulty"));

    column->addWidget(sectionTitle(QStringLiteral("Position"), this));
    rankedOnly_ = new QCheckBox(QStringLiteral("Ranked only (top 200)"), this);
    rankedOnly_->setObjectName(QStringLiteral("rankedOnly"));
    column->addWidget(rankedOnly_);
    auto* rankRow = new QFormLayout();
    rank_ = new QComboBox(this);
    rank_->setObjectName(QStringLiteral("rankFilter"));
    // An item's index is its index in kRanks. The handler below and showFilters() both rely on
    // that, so items must not be sorted or inserted apart from the table.
    for (const auto& [label, bound] : kRanks) rank_->addItem(QString::fromUtf8(label));
    rankRow->addRow(QStringLiteral("Rank"), rank_);
    column->addLayout(rankRow);

    tagsSection_ = new QWidget(this);
    auto* tagsColumn = new QVBoxLayout(tagsSection_);
    tagsColumn->setContentsMargins(0, 0, 0, 0);
    tagsColumn->addWidget(sectionTitle(QStringLiteral("Tags"), tagsSection_));
    tags_ = new QFormLayout();
    tagsColumn->addLayout(tags_);
    column->addWidget(tagsSection_);

    clear_ = new QPushButton(QStringLiteral("Clear All Filters"), this);
    clear_->setObjectName(QStringLiteral("clearAllFilters"));
    column->addWidget(clear_);
    column->addStretch();

    // The member pointer says which of the four bounds the field edits. The filters are copied
    // first so that the other settings survive; text that parses to no number removes the bound.
    const auto bindBound = [this](QLineEdit* field, std::optional<std::int64_t> Filters::*bound) {
        bindFieldText(field, [this, bound](const QString& text) {
            Filters filters = keywords_.filters();
            filters.*bound = parseBound(text);
            keywords_.setFilters(std::move(filters));
        });
    };
    bindBound(minPopularity_, &Filters::minPopularity);
    bindBound(maxPopularity_, &Filters::maxPopularity);
    bindBound(minDifficulty_, &Filters::minDifficulty);
    bindBound(maxDifficulty_, &Filters::maxDifficulty);
    connect(rankedOnly_, &QCheckBox::toggled, this, [this](bool on) {
        Filters filters = keywords_.filters();
        filters.rankedOnly = on;
        keywords_.setFilters(std::move(filters));
    });
    // activated fires only for a choice made by the user, so setCurrentIndex() in showFilters()
    // does not come back here. Choosing "Top 10", index 2, sets maxPosition to 10, and "Any"
    // clears it.
    connect(rank_, &QComboBox::activated, this, [this](int choice) {
        Filters filters = keywords_.filters();
        filters.maxPosition = kRanks[choice].second;
        keywords_.setFilters(std::move(filters));
    });
    // A default value drops the bounds, the rank and the tag modes together; the widgets follow
    // through filtersChanged.
    connect(clear_, &QAbstractButton::clicked, this, [this] { keywords_.setFilters({}); });
    connect(&keywords_, &KeywordsViewModel::filtersChanged, this, &KeywordFiltersView::showFilters);
    connect(&keywords_, &KeywordsViewModel::allTagsChanged, this, &KeywordFiltersView::rebuildTags);
    rebuildTags();
    showFilters();
}

void KeywordFiltersView::showFilters() {
    const Filters& filters = keywords_.filters();
    const std::pair<QLineEdit*, std::optional<std::int64_t>> bounds[] = {{minPopularity_, filters.minPopularity},
                                                                         {maxPopularity_, filters.maxPopularity},
                                                                         {minDifficulty_, filters.minDifficulty},
                                                                         {maxDifficulty_, filters.maxDifficulty}};
    for (const auto& [field, value] : bounds) {
        // The field being typed in keeps what it shows (a half-typed number is no bound yet).
        if (!field->hasFocus() || !value) showFieldText(field, boundText(value));
    }
    // toggled also fires for setChecked(). Without the blocker, showing the filters would write
    // them to the model again.
    const QSignalBlocker blockRanked(rankedOnly_);
    rankedOnly_->setChecked(filters.rankedOnly);
    // Index 0, "Any", is the fallback. A maxPosition of 50 matches index 3 and an absent one
    // matches index 0, as two empty optionals compare equal; a bound that no choice offers shows
    // as "Any" too.
    int rank = 0;
    for (int i = 0; i < int(std::size(kRanks)); ++i) {
        if (kRanks[i].second == filters.maxPosition) rank = i;
    }
    rank_->setCurrentIndex(rank);
    for (int i = 0; i < tags_->rowCount(); ++i) {
        // The field column holds only the pickers that rebuildTags() added, so the cast relies on
        // no other kind of widget being put there.
        auto* picker = qobject_cast<QComboBox*>(tags_->itemAt(i, QFormLayout::FieldRole)->widget());
        const QSignalBlocker block(picker);
        // The tag comes from the property set in rebuildTags(). The index and the TagMode value
        // are the same number, so the order "Any", "Include", "Hide" must match the enumerators.
        picker->setCurrentIndex(static_cast<int>(filters.tagMode(picker->property("tag").toString().toStdString())));
    }
    clear_->setEnabled(!filters.isDefault());
}

// removeRow() deletes the label and picker of a row as well, and with the picker its connection,
// so nothing of the old list stays behind.
void KeywordFiltersView::rebuildTags() {
    while (tags_->rowCount() > 0) tags_->removeRow(0);
    // Without tags the whole section goes, title included.
    tagsSection_->setVisible(!keywords_.allTags().empty());
    for (const auto& tag : keywords_.allTags()) {
        auto* picker = new QComboBox(tagsSection_);
        picker->setObjectName(QStringLiteral("tagFilter"));
        picker->setProperty("tag", QString::fromStdString(tag));
        picker->addItems({QStringLiteral("Any"), QStringLiteral("Include"), QStringLiteral("Hide")});
        picker->setAccessibleName(QString::fromStdString(tag));
        // The tag is captured by value because the loop variable refers into the model's list,
        // which may have changed by the time the user picks.
        connect(picker, &QComboBox::activated, this, [this, tag](int mode) {
            Filters filters = keywords_.filters();
            filters.setTagMode(tag, static_cast<Filters::TagMode>(mode));
            keywords_.setFilters(std::move(filters));
        });
        auto* label = new QLabel(QString::fromStdString(tag), tagsSection_);
        // A label guesses its format by default, and a tag named "<b>x</b>" would show as a bold x
        // instead of its own characters.
        label->setTextFormat(Qt::PlainText);
        tags_->addRow(label, picker);
    }
    // New pickers start on "Any"; this puts them on the modes that the filters hold.
    showFilters();
}

}
