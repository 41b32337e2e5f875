/*
 * Joins the keyword toolbar, error banner, summary tiles and table into one section and opens the
 * sheets that the screen model asks for. Clicks mostly set flags or requests on the screen model;
 * its sheetsChanged signal then leads to presentSheets, which compares them with the dialogs
 * already open. Model signals lead to the show methods, which read the current state afresh
 * instead of taking it from the signal. Data is loaded when the view is visible and its load key
 * differs from the last one loaded.
 */
#include "app/keywords/KeywordsView.hpp"

#include <QActionGroup>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/design/DesignKit.hpp"
#include "app/design/Divider.hpp"
#include "app/design/FieldText.hpp"
#include "app/design/InlineBanner.hpp"
#include "app/design/SymbolView.hpp"
#include "app/keywords/AddKeywordsModel.hpp"
#include "app/keywords/AddKeywordsSheet.hpp"
#include "app/keywords/KeywordFiltersView.hpp"
#include "app/keywords/KeywordsEmptyView.hpp"
#include "app/keywords/KeywordScreenModel.hpp"
#include "app/keywords/KeywordTableView.hpp"
#include "app/keywords/SummaryStripView.hpp"
#include "app/context/AppContext.hpp"
#include "app/keywords/DiscoveryViewModel.hpp"
#include "kit/ui/ButtonMenu.hpp"
#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/KitLabel.hpp"
#include "kit/ui/PalvenorSymbols.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

// The colour is chosen for the widget's light or dark look at the time of the call and painted
// into the pixmap.
QIcon symbolIcon(const QString& name, const QWidget* widget) {
    return QIcon(PalvenorSymbols::pixmap(name, 16, systemColor(SystemColor::label, KitEnvironment::of(widget).dark())));
}

}

// The screen model is made before the body runs because makeContent hands it to the table. The
// widgets come next, then the connections, and the first drawing last, since the show methods use
// the toolbar, the banner and the stack without checking for null. The context and both view
// models are not owned and must outlive this view.
KeywordsView::KeywordsView(AppContext& context, KeywordsViewModel& keywords, DiscoveryViewModel& discovery,
                           AppIconSource* icons, Sheets sheets, QWidget* parent)
    : QWidget(parent),
      context_(context),
      sheets_(std::move(sheets)),
      screen_(new KeywordScreenModel(context, keywords, discovery, this)),
      icons_(icons) {
    setObjectName(QStringLiteral("keywordsSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeToolbar());
    message_ = new InlineBanner(QString(), this);
    message_->setObjectName(QStringLiteral("keywordMessage"));
    column->addWidget(message_);
    stack_ = new QStackedWidget(this);
    // Must be the first page added: showRows returns to the table by index 0.
    stack_->addWidget(makeContent());
    column->addWidget(stack_, 1);

    // Dismissing clears the error in the model rather than just hiding the banner, so showMessage
    // will not bring the same message back.
    connect(message_, &InlineBanner::dismissed, this, [&keywords] { keywords.setErrorMessage(std::nullopt); });
    connect(&keywords, &KeywordsViewModel::errorMessageChanged, this, &KeywordsView::showMessage);
    for (auto signal :
         {&KeywordsViewModel::rowsChanged, &KeywordsViewModel::filtersChanged, &KeywordsViewModel::queryChanged}) {
        connect(&keywords, signal, this, &KeywordsView::showRows);
    }
    connect(&keywords, &KeywordsViewModel::rowsUpdated, this, &KeywordsView::showRows);
    // A first load that finds nothing still has to reach showRows, because the empty page is
    // allowed only once isLoaded is true.
    connect(&keywords, &KeywordsViewModel::loaded, this, &KeywordsView::showRows);
    connect(&keywords, &KeywordsViewModel::queryChanged, this,
            [this, &keywords] { showFieldText(search_, QString::fromStdString(keywords.query())); });
    connect(screen_, &KeywordScreenModel::sheetsChanged, this, &KeywordsView::presentSheets);
    for (auto signal : {&AppContext::selectedAppIDChanged, &AppContext::selectedCountryChanged,
                        &AppContext::selectedPlatformChanged}) {
        // The reload is connected before the toolbar update, and Qt calls slots in the order they
        // were connected.
        connect(&context_, signal, this, &KeywordsView::reloadIfKeyChanged);
        connect(&context_, signal, this, &KeywordsView::showToolbarState);
    }
    connect(&discovery, &DiscoveryViewModel::foundChanged, this, &KeywordsView::showSuggestionsTitle);
    connect(&discovery, &DiscoveryViewModel::progressChanged, this, &KeywordsView::showSuggestionsTitle);
    // The signals report later changes only, so the state that exists already is drawn once by
    // hand.
    showMessage();
    showRows();
    showToolbarState();
    showSuggestionsTitle();
}

KeywordsView::~KeywordsView() {
    // The popover tells the screen when it goes; the screen goes first.
    if (filtersPopover_) {
        // The delete below emits destroyed, and its handler would call into the screen while this
        // view is being taken down.
        filtersPopover_->disconnect(this);
        delete filtersPopover_;
    }
}

// Creates the search field and buttons but leaves their state to others: showToolbarState enables
// them, showRows picks the filter icon and showSuggestionsTitle sets the count. All of these rely
// on the pointers stored here.
QWidget* KeywordsView::makeToolbar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 10, 20, 10);
    row->setSpacing(8);
    search_ = new QLineEdit(bar);
    search_->setObjectName(QStringLiteral("keywordSearch"));
    search_->setPlaceholderText(QStringLiteral("Search keywords and notes"));
    search_->setAccessibleName(QStringLiteral("Search keywords and notes"));
    search_->setClearButtonEnabled(true);
    // It takes the row's room first, up to its maximum, so its placeholder shows whole wherever the
    // row has room for it; in the narrowest window the placeholder is elided.
    search_->setMinimumWidth(120);
    search_->setMaximumWidth(280);
    // The query travels both ways: typing sets it in the model, and the queryChanged connection in
    // the constructor writes it back when it changes elsewhere.
    bindFieldText(search_, [this](const QString& text) { screen_->keywords().setQuery(text.toStdString()); });
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this, [this] {
        search_->setFocus(Qt::ShortcutFocusReason);
        search_->selectAll();
    });
    row->addWidget(search_, 1);
    // Once the field has reached its 280 maximum, the remaining width goes here and pushes the
    // buttons to the right.
    row->addStretch();

    const auto capsule = [bar, row](const QString& title, const QString& name, const QString& help) {
        auto* button = new HazelCapsuleButton(title, hazelCapsule(HazelCapsuleButtonStyle::Prominence::accent), bar);
        button->setObjectName(name);
        button->setToolTip(help);
        row->addWidget(button);
        return button;
    };
    add_ =
        capsule(QStringLiteral("Add Keywords"), QStringLiteral("addKeywords"), QStringLiteral("Add keywords (Ctrl+K)"));
    connect(add_, &QAbstractButton::clicked, this, [this] { screen_->setShowingAddKeywords(true); });
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), this);
    // Going through click means the shortcut does nothing while the button is disabled, so it
    // obeys the same need for a selected app.
    connect(shortcut, &QShortcut::activated, add_, &QAbstractButton::click);
    suggestions_ = capsule(KeywordScreenModel::suggestionsButtonTitle(std::nullopt, 0), QStringLiteral("suggestions"),
                           QStringLiteral("Keywords your app already ranks for"));
    connect(suggestions_, &QAbstractButton::clicked, this, [this] { screen_->setShowingSuggestions(true); });

    filters_ = new QToolButton(bar);
    filters_->setObjectName(QStringLiteral("filtersButton"));
    filters_->setToolTip(QStringLiteral("Filter by popularity, difficulty, rank and tags"));
    filters_->setAccessibleName(QStringLiteral("Filters"));
    filters_->setAutoRaise(true);
    // Only the flag is flipped here; presentFilters opens or closes the popover to match.
    connect(filters_, &QToolButton::clicked, this, [this] { screen_->setShowingFilters(!screen_->showingFilters()); });
    row->addWidget(filters_);

    auto* moreButton = new QToolButton(bar);
    moreButton->setObjectName(QStringLiteral("moreMenu"));
    moreButton->setAccessibleName(QStringLiteral("More keyword actions"));
    moreButton->setToolTip(QStringLiteral("More"));
    moreButton->setIcon(symbolIcon(QStringLiteral("ellipsis.circle"), this));
    moreButton->setAutoRaise(true);
    more_ = new QMenu(moreButton);
    connect(more_, &QMenu::aboutToShow, this, &KeywordsView::fillMoreMenu);
    setButtonMenu(moreButton, more_);
    row->addWidget(moreButton);
    return bar;
}

// Builds the stack's table page. The status bar is made once and shown or hidden by showRows as
// filters come and go.
QWidget* KeywordsView::makeContent() {
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    summary_ = new SummaryStripView(content);
    column->addWidget(summary_);

    statusBar_ = new QWidget(content);
    statusBar_->setObjectName(QStringLiteral("filterStatus"));
    auto* status = new QHBoxLayout(statusBar_);
    status->setContentsMargins(20, 0, 20, 8);
    status->setSpacing(8);
    status->addWidget(new SymbolView(QStringLiteral("line.3.horizontal.decrease"), 14,
                                     Paint::system(SystemColor::secondaryLabel), statusBar_));
    statusText_ = new KitLabel(QString(), rampFont(PalvenorType::Style::callout, true),
                               Paint::system(SystemColor::secondaryLabel), statusBar_);
    statusText_->setObjectName(QStringLiteral("filterStatusText"));
    status->addWidget(statusText_);
    status->addStretch();
    auto* clear = new QPushButton(QStringLiteral("Clear Filters"), statusBar_);
    clear->setObjectName(QStringLiteral("clearFilters"));
    clear->setFlat(true);
    clear->setCursor(Qt::PointingHandCursor);
    connect(clear, &QAbstractButton::clicked, this, [this] { screen_->clearFilters(); });
    status->addWidget(clear);
    column->addWidget(statusBar_);
    column->addWidget(new Divider(content));

    // A row action counts as available when its sheet factory was supplied. This is read once,
    // here, so sheets_ must be filled in before the table is built.
    KeywordTableView::Actions actions;
    actions.picker = static_cast<bool>(sheets_.picker);
    actions.copyToStore = static_cast<bool>(sheets_.copy);
    table_ = new KeywordTableView(*screen_, icons_, actions, content);
    column->addWidget(table_, 1);
    return content;
}

// Runs each time the menu is about to show, so the checked period and the enabled items match the
// state at that moment.
void KeywordsView::fillMoreMenu() {
    more_->clear();
    auto* trend = new QActionGroup(more_);
    for (const int days : {7, 30, 90}) {
        QAction* option =
            more_->addAction(QStringLiteral("Trend: %1 days").arg(days), [this, days] { context_.setTrendDays(days); });
        option->setCheckable(true);
        // With a trend of 30 days the middle item is checked; a value other than these three
        // leaves them all unchecked.
        option->setChecked(context_.trendDays() == days);
        trend->addAction(option);
    }
    more_->addSeparator();
    const bool app = context_.selectedAppID().has_value();
    const auto exportItem = [this](const QString& title, bool allStores, bool enabled) {
        QAction* item = more_->addAction(title, [this, allStores] {
            if (sheets_.exportKeywords) sheets_.exportKeywords(*screen_, allStores, this);
        });
        item->setEnabled(enabled && sheets_.exportKeywords);
    };
    // The two exports test different lists. If the table shows 0 rows while the model holds 12,
    // this store's export is disabled and the one for all stores stays enabled.
    exportItem(QStringLiteral("Export Keywords (This Store)\u2026"), false, screen_->table().rowCount() > 0);
    exportItem(QStringLiteral("Export Keywords (All Stores)\u2026"), true, !screen_->keywords().rows().empty());
    more_
        ->addAction(QStringLiteral("Import Keywords\u2026"),
                    [this] {
                        if (sheets_.importFile) sheets_.importFile(*screen_, this);
                    })
        ->setEnabled(app && sheets_.importFile);
    more_->addSeparator();
    const auto copy = [](const std::string& text) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(QString::fromStdString(text));
    };
    // The rows are read when the item is clicked, so the copy holds what the table shows then. The
    // same goes for the detailed copy below.
    more_->addAction(QStringLiteral("Copy All Keywords"),
                     [this, copy] { copy(KeywordScreenModel::termsText(screen_->table().visibleRows())); });
    more_->addAction(QStringLiteral("Copy All with Details"),
                     [this, copy] { copy(KeywordsViewModel::detailsText(screen_->table().visibleRows())); });
    more_->addSeparator();
    more_->addAction(QStringLiteral("Refresh All Now"), [this] { screen_->refreshAllNow(); });
}

// The widget already counts as visible during its show event, so this picks up any change of app,
// country or platform that was skipped while it was hidden.
void KeywordsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    reloadIfKeyChanged();
}

// Loads once for each change of key. Only the last key is kept, so going from A to B and back to A
// loads three times.
void KeywordsView::reloadIfKeyChanged() {
    if (!isVisible()) return;
    const std::string key = screen_->loadKey();
    if (key == loadedKey_) return;
    // Stored before loading, so a signal that leads back here during the load finds an equal key
    // and stops.
    loadedKey_ = key;
    screen_->load();
    if (empty_) empty_->refresh();
}

// Brings the tiles, the visible page and the filter status in line with the model. It is safe to
// repeat, and several signals lead here, so one change may run it more than once.
void KeywordsView::showRows() {
    const auto& rows = screen_->keywords().rows();
    // The tiles first: while their page is still hidden, a change of theirs lays nothing out, and
    // showing the page lays it out once.
    summary_->setRows(rows);
    summary_->setVisible(!rows.empty());
    // While the first rows are read, the table stands empty: there may well be keywords.
    if (rows.empty() && screen_->keywords().isLoaded()) {
        stack_->setCurrentWidget(emptyView());
    } else {
        stack_->setCurrentIndex(0);
    }
    const bool active = screen_->filtersActive();
    statusBar_->setVisible(active);
    statusText_->setText(screen_->filterStatusText());
    filters_->setIcon(symbolIcon(active ? QStringLiteral("line.3.horizontal.decrease.circle.fill")
                                        : QStringLiteral("line.3.horizontal.decrease.circle"),
                                 this));
}

// With no message the banner is hidden and keeps its former text, which is replaced before it
// matters again.
void KeywordsView::showMessage() {
    const auto& message = screen_->keywords().errorMessage();
    message_->setVisible(message.has_value());
    if (message) message_->setMessage(QString::fromStdString(*message));
}

// Adding needs a selected app; suggestions need both an app and a factory for their sheet. The
// empty page, if it has been built, rereads its description too.
void KeywordsView::showToolbarState() {
    const bool app = context_.selectedAppID().has_value();
    add_->setEnabled(app);
    suggestions_->setEnabled(app && sheets_.suggestions);
    if (empty_) empty_->refresh();
}

// Built on first need, so other methods must check empty_ for null. It is appended after the table
// page, which therefore keeps index 0.
KeywordsEmptyView* KeywordsView::emptyView() {
    if (!empty_) {
        empty_ = new KeywordsEmptyView(*screen_, static_cast<bool>(sheets_.suggestions), this);
        stack_->addWidget(empty_);
    }
    return empty_;
}

void KeywordsView::showSuggestionsTitle() {
    const DiscoveryViewModel& discovery = screen_->discovery();
    suggestions_->setText(KeywordScreenModel::suggestionsButtonTitle(discovery.progress(), discovery.found().size()));
}

// One signal serves every sheet, so this runs even when a different sheet changed. Each step must
// therefore do nothing when its sheet already matches the screen's state. A request that cannot be
// met is taken back, so that the flag does not claim a sheet that never opened.
void KeywordsView::presentSheets() {
    presentFilters();
    if (screen_->showingAddKeywords() && !addSheet_) {
        const auto app = context_.selectedAppID();
        if (!app) {
            screen_->setShowingAddKeywords(false);
        } else {
            auto* model = new AddKeywordsModel(screen_->keywords(), *app, screen_->marketKey());
            addSheet_ = new AddKeywordsSheet(*model, this);
            // The sheet needs the model in its constructor, so the model is created without a
            // parent and handed over afterwards. It is then deleted along with the sheet.
            model->setParent(addSheet_);
            addSheet_->setAttribute(Qt::WA_DeleteOnClose);
            // The finished signal comes whether the dialog was accepted or cancelled, so the flag
            // is reset either way.
            connect(addSheet_, &QDialog::finished, this, [this] { screen_->setShowingAddKeywords(false); });
            addSheet_->open();
        }
    }
    if (screen_->showingSuggestions() && !suggestionsSheet_) {
        if (!sheets_.suggestions) {
            screen_->setShowingSuggestions(false);
        } else {
            suggestionsSheet_ = sheets_.suggestions(*screen_, this);
            suggestionsSheet_->setAttribute(Qt::WA_DeleteOnClose);
            connect(suggestionsSheet_, &QDialog::finished, this, [this] { screen_->setShowingSuggestions(false); });
            suggestionsSheet_->open();
            screen_->suggestionsAppeared();
        }
    }
    presentRequest(screen_->picker(), pickerSheet_, pickerId_, sheets_.picker, [this] { screen_->setPicker({}); });
    presentRequest(screen_->copying(), copySheet_, copyId_, sheets_.copy, [this] { screen_->setCopying({}); });
    presentRequest(screen_->importing(), importSheet_, importId_, sheets_.importPreview,
                   [this] { screen_->setImporting({}); });
    presentNewTag();
}

// Keeps one dialog in step with one optional request, matched by id. The same id leaves the open
// sheet alone, a different id replaces it, and no request closes it. The caller passes the pointer
// and id that belong to this kind of sheet, and clear must empty the same request that was passed
// in.
template <typename Request>
void KeywordsView::presentRequest(const std::optional<Request>& request, QPointer<QDialog>& shown, QUuid& shownId,
                                  const std::function<QDialog*(KeywordScreenModel&, const Request&, QWidget*)>& make,
                                  std::function<void()> clear) {
    // shownId keeps its value after a sheet has gone, so the id alone does not prove that one is
    // open.
    if (request && shown && shownId == request->id) return;
    // Disconnecting comes before closing. If sheet A is open and request B arrives, A's finished
    // signal would otherwise run clear and wipe out B before its sheet is built.
    if (shown) {
        // A new request builds a new sheet with fresh state.
        shown->disconnect(this);
        shown->close();
    }
    if (!request) return;
    if (!make) {
        clear();
        return;
    }
    shownId = request->id;
    shown = make(*screen_, *request, this);
    shown->setAttribute(Qt::WA_DeleteOnClose);
    // The lambda holds its own copy of clear, because the dialog stays open long after this call
    // has returned.
    connect(shown, &QDialog::finished, this, [clear] { clear(); });
    shown->open();
}

// Acts only when the flag and the popover's existence disagree. Closing deletes the popover, and
// its destroyed signal resets the flag, so a click outside the popup ends in the same state as the
// filter button.
void KeywordsView::presentFilters() {
    if (screen_->showingFilters() == static_cast<bool>(filtersPopover_)) return;
    if (!screen_->showingFilters()) {
        filtersPopover_->close();
        return;
    }
    auto* popover = new QWidget(this, Qt::Popup);
    popover->setObjectName(QStringLiteral("filtersPopover"));
    popover->setAttribute(Qt::WA_DeleteOnClose);
    applyEnvironmentPalette(popover);
    auto* column = new QVBoxLayout(popover);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new KeywordFiltersView(screen_->keywords(), popover));
    connect(popover, &QObject::destroyed, this, [this] { screen_->setShowingFilters(false); });
    filtersPopover_ = popover;
    // The size must be settled first, as the position below is worked out from the width.
    popover->adjustSize();
    // Lines up the right edges just under the button: with a button 30 wide and a popover 300
    // wide, x is 270 to the left of the button's own left edge.
    popover->move(filters_->mapToGlobal(QPoint(filters_->width() - popover->width(), filters_->height())));
    popover->show();
}

// Leaves an open prompt alone, so signals about other sheets do not disturb the name being typed.
void KeywordsView::presentNewTag() {
    if (!screen_->showingNewTag() || newTagPrompt_) return;
    auto* prompt = new QInputDialog(this);
    prompt->setObjectName(QStringLiteral("newTagPrompt"));
    prompt->setWindowTitle(QStringLiteral("New Tag"));
    prompt->setLabelText(screen_->newTagMessage());
    prompt->setOkButtonText(QStringLiteral("Add"));
    prompt->setTextValue(QString::fromStdString(screen_->newTagName()));
    // QInputDialog has no placeholder setting of its own, so its inner line edit is looked up.
    if (auto* field = prompt->findChild<QLineEdit*>()) field->setPlaceholderText(QStringLiteral("Tag name"));
    prompt->setAttribute(Qt::WA_DeleteOnClose);
    // A name the library would refuse cannot be added; the message says why.
    const auto followName = [this, prompt](const QString& text) {
        // The name is stored first because newTagProblem takes no argument and judges what the
        // screen holds.
        screen_->setNewTagName(text.toStdString());
        const auto problem = screen_->newTagProblem();
        prompt->setLabelText(problem ? screen_->newTagMessage() + QLatin1Char('\n') + *problem
                                     : screen_->newTagMessage());
        if (auto* buttons = prompt->findChild<QDialogButtonBox*>())
            buttons->button(QDialogButtonBox::Ok)->setEnabled(!problem);
    };
    connect(prompt, &QInputDialog::textValueChanged, this, followName);
    // followName has kept the screen's name current with every edit, so the tag is applied from
    // there and not from the dialog.
    connect(prompt, &QDialog::accepted, this,
            [this] { screen_->applyTag(screen_->newTagFor(), screen_->newTagName()); });
    connect(prompt, &QDialog::finished, this, [this] { screen_->setShowingNewTag(false); });
    newTagPrompt_ = prompt;
    prompt->open();
}

}
