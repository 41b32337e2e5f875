/*
 * Searches the store through AppSearchViewModel and lists the answers, from which an app can be
 * added, opened in the store or examined for keywords. The controls write to the model, and the
 * model's signals update the controls, so a change made elsewhere shows up in the same way. Typing
 * changes the query without searching; Return, or a change of platform or storefront, starts the
 * search. refreshResults rebuilds the rows and then calls refreshContent, which picks the page to
 * show. Apps added here are remembered in the panel, beside the identifiers the model already
 * holds.
 */
#include "app/library/AppSearchPanel.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "app/design/BusySpinner.hpp"
#include "app/design/DesignKit.hpp"
#include "app/design/Divider.hpp"
#include "app/design/FieldBed.hpp"
#include "app/design/FieldText.hpp"
#include "app/design/SymbolView.hpp"
#include "app/format/AppSearchText.hpp"
#include "app/library/AppSearchResultCell.hpp"
#include "app/library/AppSearchViewModel.hpp"
#include "app/pickers/CountryMenuView.hpp"
#include "app/pickers/KeywordPickerModel.hpp"
#include "app/pickers/KeywordPickerSheet.hpp"
#include "engine/research/RankingDiscoveryService.hpp"
#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/KitLabel.hpp"
#include "kit/ui/PalvenorComponents.hpp"
#include "kit/ui/PalvenorWorkspace.hpp"
#include "models/Text.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr StorePlatform kPlatforms[] = {StorePlatform::iphone, StorePlatform::ipad, StorePlatform::mac};
const QString kDescription = QStringLiteral("Results are in the same order as App Store search for the chosen store.");

}

// The model is held by reference and must outlive the panel; the container and the library
// callbacks are moved in and kept.
AppSearchPanel::AppSearchPanel(AppSearchViewModel& model, EngineContainer container, Library library,
                               AppIconSource* icons, QWidget* parent)
    : SheetDialog(parent),
      model_(model),
      container_(std::move(container)),
      library_(std::move(library)),
      icons_(icons) {
    setWindowTitle(QStringLiteral("Search App Store"));
    setFixedWidth(820);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(makeSearchRow());
    column->addWidget(new Divider(this));
    column->addWidget(makeContent(), 1);
    column->addLayout(makeFooter());
    // Comes last because it ends by refreshing widgets that the calls above create.
    connectModel();
}

// The query with the platform and storefront it is searched in.
QLayout* AppSearchPanel::makeSearchRow() {
    auto* top = new QHBoxLayout();
    top->setContentsMargins(16, 16, 16, 16);
    top->setSpacing(10);
    // makeQueryField also sets query_, which the bindings further down use, so this must run
    // before them.
    top->addWidget(new FieldBed(makeQueryField(), 12, 8, this), 1);
    platform_ = new QComboBox(this);
    platform_->setObjectName(QStringLiteral("appSearchPlatform"));
    platform_->setAccessibleName(QStringLiteral("Platform"));
    for (const StorePlatform platform : kPlatforms) {
        platform_->addItem(QString::fromUtf8(label(platform).data(), static_cast<qsizetype>(label(platform).size())),
                           static_cast<int>(platform));
    }
    top->addWidget(platform_);
    country_ = new CountryMenuView(model_.country(), this);
    country_->setObjectName(QStringLiteral("appSearchStorefront"));
    top->addWidget(country_);
    // Bound after makeQueryField has filled in the model's query, so that first text is not sent
    // back as an edit.
    bindFieldText(query_, [this](const QString& text) { model_.setQuery(text.toStdString()); });
    connect(query_, &QLineEdit::returnPressed, &model_, &AppSearchViewModel::search);
    // Connected once the items are in. Adding the first item to an empty box moves its index from
    // -1 to 0, and that signal would write iphone over the model's platform.
    connect(platform_, &QComboBox::currentIndexChanged, this,
            [this](int index) { model_.setPlatform(static_cast<StorePlatform>(platform_->itemData(index).toInt())); });
    connect(country_, &CountryMenuView::selectionChosen, this,
            [this](const QString& code) { model_.setCountry(code.toStdString()); });
    return top;
}

// The magnifying glass, the query and the spinner, in one field.
QWidget* AppSearchPanel::makeQueryField() {
    auto* field = new QWidget(this);
    auto* fieldRow = new QHBoxLayout(field);
    fieldRow->setContentsMargins(0, 0, 0, 0);
    fieldRow->setSpacing(10);
    const QFont title3 = rampFont(PalvenorType::Style::title3);
    // QFontInfo gives the pixel size in actual use, whereas QFont's own pixelSize is -1 for a font
    // set in points.
    auto* glass = new SymbolView(QStringLiteral("magnifyingglass"), QFontInfo(title3).pixelSize(),
                                 Paint::system(SystemColor::secondaryLabel), field);
    hideFromAccessibility(glass);
    fieldRow->addWidget(glass);
    query_ = new QLineEdit(field);
    query_->setObjectName(QStringLiteral("appSearchQuery"));
    query_->setFrame(false);
    QFont queryFont = title3;
    queryFont.setWeight(QFont::Normal);
    query_->setFont(queryFont);
    query_->setPlaceholderText(QStringLiteral("Search the App Store: a keyword, developer or App Store link"));
    query_->setAccessibleName(QStringLiteral("Search the App Store"));
    query_->setText(QString::fromStdString(model_.query()));
    fieldRow->addWidget(query_, 1);
    busy_ = new BusySpinner(14, field);
    fieldRow->addWidget(busy_);
    return field;
}

// The results, or why there are none.
QWidget* AppSearchPanel::makeContent() {
    content_ = new QStackedWidget(this);
    // The stack keeps at least this height, so a short list or a message does not shrink the panel
    // below it.
    content_->setMinimumHeight(460);
    failure_ = new PalvenorEmptyState(QStringLiteral("wifi.exclamationmark"), QStringLiteral("Search failed"),
                                      QString(), nullptr, content_);
    failure_->setObjectName(QStringLiteral("appSearchFailure"));
    content_->addWidget(failure_);
    scroll_ = new QScrollArea(content_);
    scroll_->setObjectName(QStringLiteral("appSearchResults"));
    scroll_->setAccessibleName(QStringLiteral("Results"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // Lets the list follow the width of the viewport instead of keeping its own size.
    scroll_->setWidgetResizable(true);
    list_ = new QWidget(scroll_);
    rows_ = new QVBoxLayout(list_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    scroll_->setWidget(list_);
    content_->addWidget(scroll_);
    // The title is left empty here, as refreshContent chooses it by whether there is a query.
    empty_ = new PalvenorEmptyState(QStringLiteral("magnifyingglass"), QString(), kDescription, nullptr, content_);
    empty_->setObjectName(QStringLiteral("appSearchEmpty"));
    content_->addWidget(empty_);
    return content_;
}

QLayout* AppSearchPanel::makeFooter() {
    auto* footer = new QHBoxLayout();
    footer->setContentsMargins(12, 12, 12, 12);
    count_ = new KitLabel(QString(), rampFont(PalvenorType::Style::callout, true),
                          Paint::system(SystemColor::secondaryLabel), this);
    count_->setObjectName(QStringLiteral("appSearchCount"));
    footer->addWidget(count_);
    footer->addStretch(1);
    auto* done = cancelButton(QStringLiteral("Done"), "appSearchDone", this);
    connect(done, &QAbstractButton::clicked, this, &QDialog::reject);
    footer->addWidget(done);
    return footer;
}

void AppSearchPanel::connectModel() {
    // A change of platform or storefront searches again, wherever it came from.
    connect(&model_, &AppSearchViewModel::platformChanged, this, [this] {
        // The picker is brought in line first, for changes that did not start from it. The stored
        // data is searched, so the order of the items does not matter.
        platform_->setCurrentIndex(platform_->findData(static_cast<int>(model_.platform())));
        model_.search();
    });
    connect(&model_, &AppSearchViewModel::countryChanged, this, [this] {
        country_->setSelection(model_.country());
        model_.search();
    });
    // The rows stay as they are and just receive the new query text. The page is refreshed too,
    // because the empty page's title depends on the query.
    connect(&model_, &AppSearchViewModel::queryChanged, this, [this] {
        const QString text = QString::fromStdString(model_.query());
        showFieldText(query_, text);
        for (auto* cell : list_->findChildren<AppSearchResultCell*>()) cell->setQuery(text);
        refreshContent();
    });
    // New results and a new set of existing identifiers both affect the rows, so either rebuilds
    // them; the two signals below touch just the page, count and spinner.
    connect(&model_, &AppSearchViewModel::resultsChanged, this, &AppSearchPanel::refreshResults);
    connect(&model_, &AppSearchViewModel::existingIdsChanged, this, &AppSearchPanel::refreshResults);
    connect(&model_, &AppSearchViewModel::searchingChanged, this, &AppSearchPanel::refreshContent);
    connect(&model_, &AppSearchViewModel::errorMessageChanged, this, &AppSearchPanel::refreshContent);

    platform_->setCurrentIndex(platform_->findData(static_cast<int>(model_.platform())));
    // Fills the panel from what the model holds already, such as results from before the panel was
    // built.
    refreshResults();
}

// Writes to the model and leaves the pickers to follow through its signals, whose handlers also
// start a search. The storefront code is lower-cased on the way in.
void AppSearchPanel::open(const Opening& opening) {
    query_->setFocus();
    model_.setCountry(text::lowercase(opening.country));
    model_.setPlatform(opening.platform);
    model_.setExistingIds(opening.trackedIds);
}

void AppSearchPanel::refreshContent() {
    busy_->setVisible(model_.isSearching());
    count_->setText(resultsCountText(model_.results().size()));
    // An error takes precedence over results still held, and results over the empty page.
    if (const auto& error = model_.errorMessage()) {
        failure_->messageLabel()->setText(QString::fromStdString(*error));
        content_->setCurrentWidget(failure_);
    } else if (!model_.results().empty()) {
        content_->setCurrentWidget(scroll_);
    } else {
        empty_->titleLabel()->setText(model_.query().empty() ? QStringLiteral("Search the App Store")
                                                             : QStringLiteral("No results"));
        content_->setCurrentWidget(empty_);
    }
}

void AppSearchPanel::refreshResults() {
    // takeAt hands over the layout item but does not delete its widget, so both are deleted. The
    // trailing stretch has a null widget, which delete accepts.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QString query = QString::fromStdString(model_.query());
    for (const auto& result : model_.results()) {
        const AppID id = result.app.id;
        // Either source marks the row as added: identifiers the model was given, or those this
        // panel has added itself, which count even if the model's set has not caught up.
        const bool added = model_.existingIds().contains(id) || addedIds_.contains(id);
        // The layout is empty just before the first row, so dividers fall between rows: three
        // results give cell, divider, cell, divider, cell.
        if (rows_->count() > 0) rows_->addWidget(new Divider(list_));
        auto* cell = new AppSearchResultCell(result, query, added, icons_, list_);
        connect(cell, &AppSearchResultCell::showKeywords, this, &AppSearchPanel::showKeywords);
        connect(cell, &AppSearchResultCell::openInAppStore, this, &AppSearchPanel::openInAppStore);
        connect(cell, &AppSearchResultCell::add, this, &AppSearchPanel::addApp);
        rows_->addWidget(cell);
    }
    // Takes up the spare height, so a short list stays at the top.
    rows_->addStretch(1);
    refreshContent();
}

void AppSearchPanel::openInAppStore(const StoreApp& app) {
    // Without a store address for the app nothing is opened.
    if (const auto url = model_.appStoreURL(app.id)) PalvenorWorkspace::open(QUrl(QString::fromStdString(*url)));
}

void AppSearchPanel::addApp(const StoreApp& app, bool isOwn) {
    const auto reference = model_.appStoreURL(app.id);
    if (!reference || !library_.addApp) return;
    // The answer may come after the panel is destroyed, so the callback holds a QPointer and
    // checks it before touching any member.
    const QPointer<AppSearchPanel> self(this);
    library_.addApp(*reference, model_.country(), isOwn, model_.platform(),
                    [self, id = app.id](std::optional<AppID> added) {
                        if (!self || !added) return;
                        // Stores the identifier of the search result, since rows are matched by
                        // that; the returned one serves as the sign of success. A failed add
                        // leaves the row as it was.
                        self->addedIds_.insert(id);
                        self->refreshResults();
                    });
}

void AppSearchPanel::showKeywords(const StoreApp& app) {
    // The market is fixed at the press. The subtitle and the load both use this copy, so a later
    // change of platform or storefront cannot mix two markets in one sheet.
    const std::string market = StoreMarket(model_.country(), model_.platform()).key();
    // Each press starts from a new list: the earlier one and its ticks go.
    if (keywordsSheet_) keywordsSheet_->deleteLater();
    if (keywordsModel_) keywordsModel_->deleteLater();
    keywordsModel_ = new KeywordPickerModel(this);
    keywordsModel_->setMinPopularity(0);
    // A copy of the callback, so the sheet's lambda needs no pointer to the panel.
    auto addKeywords = library_.addKeywords;
    keywordsSheet_ = new KeywordPickerSheet(
        rankingKeywordsTitle(app), rankingKeywordsSubtitle(0, market), *keywordsModel_,
        [addKeywords](std::vector<std::string> terms, std::function<void()> done) {
            if (addKeywords) {
                addKeywords(std::move(terms), std::move(done));
            } else {
                // With no callback to add the keywords, done is still called, so the sheet is told
                // that the step has ended.
                done();
            }
        },
        nullptr, this);
    keywordsSheet_->setObjectName(QStringLiteral("appSearchKeywordsSheet"));
    // Connected before the load starts, so the count of 0 in the first subtitle is replaced as
    // soon as rows arrive. The sheet is the receiver, so the connection ends with it and the plain
    // pointer in the lambda is not used afterwards.
    connect(keywordsModel_, &KeywordPickerModel::rowsChanged, keywordsSheet_,
            [sheet = keywordsSheet_.data(), model = keywordsModel_, market] {
                sheet->setSubtitle(rankingKeywordsSubtitle(model->rows().size(), market));
            });
    keywordsSheet_->open();
    // From the stored searches alone: no request is made.
    keywordsModel_->loadRows([database = container_.database(), lookup = container_.lookup(), id = app.id, market] {
        return RankingDiscoveryService(database, lookup).found(id, market);
    });
}

}
