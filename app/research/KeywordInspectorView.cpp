/*
 * Shows one keyword's details as a scrolled column of cards and keeps each part in step with its
 * model. The column is built once, when a keyword first needs it, and stays; later changes refill
 * its parts in place, some directly from a signal and others through a queue that merges a burst
 * into one rebuild. A new selection updates what is already known, then asks the model to load if
 * the view is on screen, and the model's signals bring the rest. The key of the last load
 * suppresses repeats until something resets it. Painting is held during a load so that its parts
 * appear together.
 */
#include "app/research/KeywordInspectorView.hpp"

#include <QGridLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <tuple>

#include "app/context/MinuteTick.hpp"
#include "app/design/Card.hpp"
#include "app/design/Chip.hpp"
#include "app/design/DesignKit.hpp"
#include "app/design/ScrollColumn.hpp"
#include "app/design/SelectableText.hpp"
#include "app/design/StatTile.hpp"
#include "app/design/TonePaint.hpp"
#include "app/format/DisplayFormat.hpp"
#include "app/format/InspectorText.hpp"
#include "app/research/ApplePopularityHistoryModel.hpp"
#include "app/research/ApplePopularityHistoryView.hpp"
#include "app/research/CompetitorListView.hpp"
#include "app/research/DifficultyBreakdownView.hpp"
#include "app/research/KeywordInspectorViewModel.hpp"
#include "app/research/NotesField.hpp"
#include "app/research/OpportunityCardView.hpp"
#include "app/research/PopularityHistoryView.hpp"
#include "app/research/PositionChartView.hpp"
#include "kit/ui/HazelSegmented.hpp"
#include "kit/ui/PalvenorComponents.hpp"
#include "kit/ui/KitLabel.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

// Where a rank chart draws the days the app was not ranked.
constexpr double kUnrankedY = -210;
// The longest a load may keep the previous picture on screen before its parts are drawn as they
// come in.
constexpr std::chrono::milliseconds kLongestHeldPaint{100};

// The size is passed along because a string_view need not end in a null character.
QString qtext(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// A place in a layout whose one widget is replaced as the data changes.
QWidget* slot(QWidget* parent, const char* name) {
    auto* widget = new QWidget(parent);
    // slotOf finds the place again by this name, so both have to use the same string.
    widget->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    return widget;
}

// The layout gives back only its item, which does not own the widget, so both are deleted. That
// happens at once, so no pointer to an earlier child may be kept. Adding the child makes the place
// its parent, which is why callers can build it without one. A null child leaves the place empty.
void put(QWidget* slot, QWidget* child) {
    QLayout* layout = slot->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (child) layout->addWidget(child);
}

// The search goes through all descendants, so a place nested deeper in the card's content is found
// too. A name that matches nothing gives null, which put does not check for.
QWidget* slotOf(const Card* card, const char* name) { return card->findChild<QWidget*>(QString::fromLatin1(name)); }

StatTile* tile(const StatTileText& text, QWidget* parent) {
    auto* tile =
        new StatTile(qtext(text.title), qtext(text.value),
                     text.detail ? std::optional(qtext(*text.detail)) : std::nullopt, tonePaint(text.tone), parent);
    // The name follows the title, so a tile titled "Score" would be called "inspectorTileScore".
    // Changing a title changes the name with it.
    tile->setObjectName(QStringLiteral("inspectorTile") + qtext(text.title));
    return tile;
}

// What a read of a keyword changes in its row; notes and tags are the user's own.
auto readValues(const TrackedKeywordRow& row) {
    // The tuple holds references into the row, so it is only good for comparing while the row is
    // alive.
    return std::tie(row.lastUpdate, row.position, row.popularity, row.difficulty, row.opportunity);
}

KitLabel* accessoryText(const QString& text, QFont font, Paint color, QWidget* parent) {
    return new KitLabel(text, std::move(font), std::move(color), parent);
}

}

KeywordInspectorView::KeywordInspectorView(KeywordInspectorViewModel& model, ApplePopularityHistoryModel& apple,
                                           AppIconSource* icons, const MinuteTick& clock, QWidget* parent)
    : QWidget(parent), model_(model), apple_(apple), icons_(icons), pages_(new QStackedWidget(this)) {
    setObjectName(QStringLiteral("keywordInspector"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pages_);
    auto* placeholder = new PalvenorEmptyState(
        QStringLiteral("cursorarrow.click.2"), QStringLiteral("No keyword selected"),
        QStringLiteral("Select a keyword to see its ranking history, scores and competitors."), nullptr, pages_);
    placeholder->setObjectName(QStringLiteral("inspectorEmpty"));
    // Added first, so the placeholder is page 0. The content becomes page 1 when ensureContent
    // adds it, and refreshContent selects the pages by these numbers.
    pages_->addWidget(placeholder);
    connectModel();
    // The header's update text is asked for again on each tick, since it can change while the
    // model's data stays the same.
    connect(&clock, &MinuteTick::ticked, this, &KeywordInspectorView::refreshHeader);
    // Picks up a term the model may already hold, for which no further signal would come.
    refreshContent();
}

// Changes that arrive before the column exists are not drawn, so every part is filled from the
// model's present state here. content_ has to be set before these calls, because the header, notes
// and history return early without it. The tiles and the cards do not check for themselves: they
// are reached only from here and from rebuildPending, which checks for them.
void KeywordInspectorView::ensureContent() {
    if (content_) return;
    content_ = makeContent();
    // Its controls join the end of the window's tab order, after the keyword screen's, as the
    // parts it rebuilds for each keyword always have.
    pages_->addWidget(content_);
    refreshHeader();
    refreshNotes();
    refreshTiles();
    refreshHistory();
    refreshOpportunity();
    refreshScoreCards();
    popularityChart_->setScores(model_.scoreHistory());
    refreshTopApps();
}

// The header, the notes, the tiles and the cards, scrolled.
QWidget* KeywordInspectorView::makeContent() {
    auto* scroll = new ScrollColumn(QStringLiteral("Keyword details"), pages_);
    scroll->setObjectName(QStringLiteral("inspectorContent"));
    // A column narrower than the cards can still reach all of them.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);

    column->addLayout(makeHeader(content));
    notes_ = new NotesField(content);
    connect(notes_, &NotesField::submitted, this, &KeywordInspectorView::saveNotes);
    column->addWidget(notes_);

    // Stays empty until refreshTiles fills it, which needs the title's parent and so the header
    // built above.
    tiles_ = new QGridLayout();
    tiles_->setSpacing(10);
    column->addLayout(tiles_);

    column->addWidget(makeRankCard(content));
    // The card itself is permanent. Only the widgets in its two named places are replaced, so its
    // position in the column and its visibility survive a rebuild.
    opportunityCard_ = new Card(QStringLiteral("Opportunity"), QStringLiteral("target"),
                                slot(content, "opportunityAccessory"), slot(content, "opportunityContent"), content);
    opportunityCard_->setObjectName(QStringLiteral("inspectorOpportunityCard"));
    column->addWidget(opportunityCard_);

    column->addWidget(makePopularityCard(content));
    difficultyCard_ = new Card(QStringLiteral("Difficulty"), QStringLiteral("chart.bar.xaxis"),
                               slot(content, "difficultyAccessory"), slot(content, "difficultyContent"), content);
    difficultyCard_->setObjectName(QStringLiteral("inspectorDifficultyCard"));
    column->addWidget(difficultyCard_);

    topAppsCard_ = new Card(QStringLiteral("Top apps for this keyword"), QStringLiteral("list.number"),
                            slot(content, "topAppsAccessory"), slot(content, "topAppsContent"), content);
    topAppsCard_->setObjectName(QStringLiteral("inspectorTopAppsCard"));
    column->addWidget(topAppsCard_);
    // Takes up spare height, so a short column keeps its cards at the top instead of spreading
    // them out.
    column->addStretch();
    scroll->setWidget(content);
    return scroll;
}

// The term and the market's line.
QLayout* KeywordInspectorView::makeHeader(QWidget* content) {
    auto* header = new QVBoxLayout();
    header->setSpacing(4);
    title_ = new SelectableText(rampFont(PalvenorType::Style::title2), Paint::system(SystemColor::label), content);
    title_->setObjectName(QStringLiteral("inspectorTerm"));
    header->addWidget(title_);
    subtitle_ = new KitLabel(QString(), withFlagGlyphs(rampFont(PalvenorType::Style::callout)),
                             Paint::system(SystemColor::secondaryLabel), content);
    subtitle_->setObjectName(QStringLiteral("inspectorMarket"));
    // One line: a storefront with a long name is elided rather than widen the column.
    subtitle_->setElideMode(Qt::ElideRight);
    header->addWidget(subtitle_);
    return header;
}

QWidget* KeywordInspectorView::makeRankCard(QWidget* content) {
    // The value is a number of days, and 0 means no limit: 30 is shown as "30D" and 0 as "All".
    range_ = new HazelSegmented(QVariantList{7, 30, 90, 0}, [](const QVariant& days) {
        return days.toInt() == 0 ? QStringLiteral("All") : QStringLiteral("%1D").arg(days.toInt());
    });
    range_->setObjectName(QStringLiteral("inspectorRange"));
    range_->setAccessibleName(QStringLiteral("Range"));
    // The choice is kept in the model, not here. refreshHistory reads it back from there, so the
    // control and the chart show the same range.
    connect(range_, &HazelSegmented::selectionChanged, this,
            [this](const QVariant& days) { model_.setRangeDays(days.toInt()); });
    positionChart_ = new PositionChartView(content);
    return new Card(QStringLiteral("Ranking history"), QStringLiteral("chart.xyaxis.line"), range_, positionChart_,
                    content);
}

// Our estimate's history, Apple's weekly popularity and the sources, under one card.
QWidget* KeywordInspectorView::makePopularityCard(QWidget* content) {
    // The two charts live as long as the card and are handed new data. Only the list of sources
    // goes through a place of its own, since refreshScoreCards builds it anew each time.
    auto* popularity = new QWidget(content);
    auto* popularityColumn = new QVBoxLayout(popularity);
    popularityColumn->setContentsMargins(0, 0, 0, 0);
    popularityColumn->setSpacing(12);
    popularityChart_ = new PopularityHistoryView(popularity);
    popularityColumn->addWidget(popularityChart_);
    popularityColumn->addWidget(new ApplePopularityHistoryView(apple_, popularity));
    auto* sources = slot(popularity, "popularitySources");
    sources->layout()->setContentsMargins(0, 4, 0, 0);
    popularityColumn->addWidget(sources);
    popularityCard_ = new Card(QStringLiteral("Popularity"), QStringLiteral("magnifyingglass"),
                               slot(content, "popularityAccessory"), popularity, content);
    popularityCard_->setObjectName(QStringLiteral("inspectorPopularityCard"));
    return popularityCard_;
}

void KeywordInspectorView::connectModel() {
    // A load fills the parts in one after another within a few milliseconds; the view is drawn
    // once they are all there, or after a short wait when the database is slow.
    holdPaint_.setSingleShot(true);
    holdPaint_.setInterval(kLongestHeldPaint);
    connect(&holdPaint_, &QTimer::timeout, this, [this] { pages_->setUpdatesEnabled(true); });
    // Widgets still change while updates are off; they are just not painted. A load of 30 ms is
    // drawn once at its end, while one of 400 ms shows its parts from 100 ms on, when the timer
    // turns painting back on.
    connect(&model_, &KeywordInspectorViewModel::loadingChanged, this, [this] {
        if (model_.isLoading()) {
            pages_->setUpdatesEnabled(false);
            holdPaint_.start();
        } else {
            holdPaint_.stop();
            pages_->setUpdatesEnabled(true);
        }
    });
    connect(&model_, &KeywordInspectorViewModel::termChanged, this, &KeywordInspectorView::refreshContent);
    connect(&model_, &KeywordInspectorViewModel::lastUpdateChanged, this, &KeywordInspectorView::refreshHeader);
    connect(&model_, &KeywordInspectorViewModel::historyChanged, this, &KeywordInspectorView::refreshHistory);
    // The insight feeds a tile as well as its card. A score that arrives in the same burst asks
    // for the tiles too, and schedule folds both requests into one rebuild.
    connect(&model_, &KeywordInspectorViewModel::insightChanged, this, [this] {
        schedule({Part::tiles, Part::opportunity});
    });
    connect(&model_, &KeywordInspectorViewModel::latestScoreChanged, this, [this] {
        schedule({Part::tiles, Part::scoreCards});
    });
    connect(&model_, &KeywordInspectorViewModel::appleActiveWeekChanged, this,
            [this] { schedule({Part::scoreCards}); });
    // The chart takes the scores directly, without a rebuild. Before it exists they can be
    // ignored, because ensureContent hands it the current ones.
    connect(&model_, &KeywordInspectorViewModel::scoreHistoryChanged, this, [this] {
        if (content_) popularityChart_->setScores(model_.scoreHistory());
    });
    connect(&model_, &KeywordInspectorViewModel::competitorsChanged, this, [this] { schedule({Part::topApps}); });
    connect(&model_, &KeywordInspectorViewModel::highlightAppIdChanged, this, [this] { schedule({Part::topApps}); });
}

// The market is compared before selection_ is overwritten, and everything after that reads the new
// selection. A hidden view stops short of loading, and showEvent makes up for it.
void KeywordInspectorView::setSelection(const ResearchSelection& selection) {
    const bool marketChanged = selection.marketKey() != selection_.marketKey();
    // The row is of the app and market shown until now; the table's rows of the new ones bring theirs.
    if (row_ && (marketChanged || selection.appId != selection_.appId)) {
        row_.reset();
        schedule({Part::tiles});
    }
    selection_ = selection;
    // Must follow the assignment above, since building the column fills the header and notes from
    // selection_. Without a keyword there is nothing to build it for.
    if (selection_.keywordId) ensureContent();
    if (marketChanged) {
        refreshHeader();
        // The term may stay the same while the market changes, and then no termChanged would bring
        // Apple's history for the new market.
        refreshApple();
    }
    refreshNotes();
    if (isVisible()) load();
}

void KeywordInspectorView::setSelectedRow(std::optional<TrackedKeywordRow> row) {
    // The shown keyword was read again: the model's scores and times are older than the row.
    const bool readAgain = row && row_ && row->keywordId == row_->keywordId && readValues(*row) != readValues(*row_);
    // The comparison above needs the row being replaced, so it has to come before this. If the
    // position of the same keyword goes from 12 to 9, the view loads again; if only its notes or
    // tags differ, it does not.
    row_ = std::move(row);
    refreshNotes();
    schedule({Part::tiles});
    if (readAgain) {
        // The selection is unchanged, so its key is too, and load would return at once if the key
        // were kept. A hidden view leaves the loading to showEvent.
        loadedKey_.reset();
        if (isVisible()) load();
    }
}

void KeywordInspectorView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Coming on screen loads again: nothing else reloads a selection that the refresh changed.
    loadedKey_.reset();
    load();
}

// An unset loadedKey_ equals no key, so resetting it is how the other methods force a load.
// Selecting the same keyword twice otherwise asks the model once.
void KeywordInspectorView::load() {
    const std::string key = selection_.inspectorKey();
    if (loadedKey_ == key) return;
    loadedKey_ = key;
    model_.load(selection_.appId, selection_.keywordId, selection_.marketKey());
}

// Until a first term arrives the column is not built and the placeholder stays. Once built, the
// column is kept and only the page changes.
void KeywordInspectorView::refreshContent() {
    refreshApple();
    if (!model_.term() && !content_) return;
    ensureContent();
    pages_->setCurrentIndex(model_.term() ? 1 : 0);
    // Without a term the content is hidden; the title keeps the last one rather than go nameless.
    if (const auto& term = model_.term()) title_->setText(QString::fromStdString(*term));
    // The list of apps is built with the term, so it is rebuilt even if the competitors stay the
    // same.
    schedule({Part::topApps});
}

// Joins the storefront's label and the model's update text. Without an update text the label
// stands alone, with no separator.
void KeywordInspectorView::refreshHeader() {
    if (!content_) return;
    std::string line = storefrontLabel(selection_.marketKey());
    if (const auto updated = model_.updatedText()) line += "  \u00B7  " + *updated;
    subtitle_->setText(QString::fromStdString(line));
}

// The notes need both an app and a row, and the field is hidden without them. The keyword's id
// comes from the row and not from the selection, so the id and the text belong together even while
// the selection is already on the next keyword.
void KeywordInspectorView::refreshNotes() {
    if (!content_) return;
    std::optional<NotesRow> row;
    if (selection_.appId && row_) row = NotesRow{*selection_.appId, selection_.marketKey(), row_->keywordId};
    notes_->setVisible(row.has_value());
    notes_->showNotes(std::move(row), row_ ? row_->notes : std::nullopt);
}

// The old tiles are deleted along with their layout items, as the grid does not own them. The rank
// comes from the table's row, the other three from the model, which is why both a new row and a
// new score end up here.
void KeywordInspectorView::refreshTiles() {
    while (QLayoutItem* item = tiles_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The title sits directly in the column's content widget, which also holds the grid, so this
    // gives the new tiles the right parent.
    QWidget* parent = title_->parentWidget();
    tiles_->addWidget(tile(rankTile(row_), parent), 0, 0);
    tiles_->addWidget(tile(opportunityTile(model_.insight()), parent), 0, 1);
    tiles_->addWidget(tile(popularityTile(model_.latestScore()), parent), 1, 0);
    tiles_->addWidget(tile(difficultyTile(model_.latestScore()), parent), 1, 1);
}

void KeywordInspectorView::refreshHistory() {
    if (!content_) return;
    range_->setSelection(QVariant::fromValue(int(model_.rangeDays())));
    positionChart_->setPoints(model_.visibleHistory(), kUnrankedY);
}

// Without an insight the card is hidden and its old widgets stay in it unseen. The next insight
// replaces them.
void KeywordInspectorView::refreshOpportunity() {
    const auto& insight = model_.insight();
    opportunityCard_->setVisible(insight.has_value());
    if (!insight) return;
    put(slotOf(opportunityCard_, "opportunityAccessory"),
        new Chip(qtext(label(insight->classification)), tonePaint(classificationTone(insight->classification))));
    put(slotOf(opportunityCard_, "opportunityContent"), new OpportunityCardView(*insight));
}

// Without a score both cards are hidden, and Apple's weekly history goes with them because it sits
// inside the popularity card.
void KeywordInspectorView::refreshScoreCards() {
    const auto& score = model_.latestScore();
    popularityCard_->setVisible(score.has_value());
    difficultyCard_->setVisible(score.has_value());
    if (!score) return;
    put(slotOf(popularityCard_, "popularityAccessory"),
        accessoryText(qtext(label(score->popSource)), rampFont(PalvenorType::Style::footnote),
                      Paint::system(SystemColor::secondaryLabel), nullptr));
    auto* rows = new QWidget();
    auto* grid = new QGridLayout(rows);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(6);
    int line = 0;
    for (const auto& [name, value] : popularitySourceRows(score, model_.appleActiveWeek())) {
        grid->addWidget(accessoryText(qtext(name), rampFont(PalvenorType::Style::callout),
                                      Paint::system(SystemColor::secondaryLabel), rows),
                        line, 0);
        auto* figure = accessoryText(qtext(value), rampFont(PalvenorType::Style::callout, true),
                                     Paint::system(SystemColor::label), rows);
        figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The line moves on here, after the second column, so a name and its figure share one row:
        // the first pair lands at 0,0 and 0,1, the next at 1,0 and 1,1.
        grid->addWidget(figure, line++, 1);
    }
    put(slotOf(popularityCard_, "popularitySources"), rows);

    QFont semibold = rampFont(PalvenorType::Style::callout, true);
    semibold.setWeight(QFont::DemiBold);
    // One number gives both the text and the color: a difficulty of 42 reads "42/100" in the tone
    // chosen for 42.
    put(slotOf(difficultyCard_, "difficultyAccessory"),
        accessoryText(QStringLiteral("%1/100").arg(score->difficulty), semibold,
                      tonePaint(difficultyTone(score->difficulty)).asText(), nullptr));
    put(slotOf(difficultyCard_, "difficultyContent"),
        new DifficultyBreakdownView(score->difficultySubScores, score->flags));
}

// Called for a new term as well as for a new market, so it compares both and asks only when the
// pair differs from what is shown. Without a term the last history stays as it is.
void KeywordInspectorView::refreshApple() {
    if (const auto& term = model_.term()) {
        if (*term != apple_.term() || selection_.marketKey() != apple_.market()) {
            apple_.show(*term, selection_.marketKey());
        }
    }
}

void KeywordInspectorView::schedule(std::initializer_list<Part> parts) {
    // The parts a load changes are rebuilt once, after the burst of its steps.
    const bool queued = pending_.any();
    // Whether a rebuild is already on its way was read before the bits are set, so only the first
    // request of a burst posts one. An insight followed by a score marks the tiles twice, yet
    // leads to one call that rebuilds the tiles, the opportunity and the score cards. The call
    // waits for the event loop, so it runs after the current signals are handled.
    for (const Part part : parts) pending_.set(std::size_t(part));
    if (!queued) QMetaObject::invokeMethod(this, &KeywordInspectorView::rebuildPending, Qt::QueuedConnection);
}

// The set is emptied before the work starts, so a request made during the rebuild posts a new call
// instead of being lost. Requests from before the column exists are dropped, since building it
// reads the same state.
void KeywordInspectorView::rebuildPending() {
    const auto pending = std::exchange(pending_, {});
    if (!content_) return;
    if (pending.test(std::size_t(Part::tiles))) refreshTiles();
    if (pending.test(std::size_t(Part::opportunity))) refreshOpportunity();
    if (pending.test(std::size_t(Part::scoreCards))) refreshScoreCards();
    if (pending.test(std::size_t(Part::topApps))) refreshTopApps();
}

// With no competitors the count is removed rather than shown as 0, but the list is still built and
// is given the empty set.
void KeywordInspectorView::refreshTopApps() {
    const auto& competitors = model_.competitors();
    put(slotOf(topAppsCard_, "topAppsAccessory"),
        competitors.empty()
            ? nullptr
            : accessoryText(QString::number(competitors.size()), rampFont(PalvenorType::Style::footnote, true),
                            Paint::system(SystemColor::secondaryLabel), nullptr));
    put(slotOf(topAppsCard_, "topAppsContent"),
        new CompetitorListView(competitors, model_.term().value_or(""), model_.highlightAppId(), icons_));
}

// No result from notesToSave means there is nothing to write. The app, keyword and market come
// with the edit and not from the selection, so text submitted after the selection moved on still
// goes to the keyword it was typed for.
void KeywordInspectorView::saveNotes(const NotesEdit& edit) {
    const auto notes = KeywordInspectorViewModel::notesToSave(edit.text, edit.stored);
    if (!notes) return;
    model_.saveNotes(edit.row.app, edit.row.keywordId, edit.row.market, *notes);
}

}
