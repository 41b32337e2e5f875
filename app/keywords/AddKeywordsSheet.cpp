/*
 * Builds the add-keywords dialog once and from then on only mirrors the model into it. Typing,
 * Return, the buttons and the category menu call the model and change no widget themselves. The
 * model's changed() signal leads to showTerms(), which refreshes the surrounding widgets through
 * showState() and then rebuilds the rows; the keyword model's signals for adding and errors lead
 * to showState() alone. The first showing of the dialog starts the model's load.
 */
#include "app/keywords/AddKeywordsSheet.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/design/DesignKit.hpp"
#include "app/design/Divider.hpp"
#include "app/design/FieldBed.hpp"
#include "app/design/FieldText.hpp"
#include "app/design/MetricBar.hpp"
#include "app/design/SymbolView.hpp"
#include "app/keywords/AddKeywordsModel.hpp"
#include "app/keywords/KeywordsViewModel.hpp"
#include "app/design/ScoreBadge.hpp"
#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/PalvenorMenuText.hpp"
#include "kit/ui/KitLabel.hpp"
#include "kit/ui/PalvenorSymbols.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

// The level's colour is chosen from the popularity now, but turned into a real colour only when
// the paint is asked for with an environment, so it can follow the environment in use at that
// time.
Paint levelPaint(std::int64_t popularity) {
    const CellColor level = scoreLevelColor(ScoreBadgeLook::Kind::popularity, popularity);
    return Paint([level](const KitEnvironment& environment) { return cellColor(level, environment); });
}

HazelCapsuleButton* capsule(const QString& title, HazelCapsuleButtonStyle::Prominence prominence,
                            std::optional<QString> keycap, QWidget* parent) {
    return new HazelCapsuleButton(title, hazelCapsule(prominence, HazelCapsuleButtonStyle::Size::regular, keycap),
                                  parent);
}

}

// The model is held by reference and must outlive the sheet.
AddKeywordsSheet::AddKeywordsSheet(AddKeywordsModel& model, QWidget* parent) : SheetDialog(parent), model_(model) {
    setObjectName(QStringLiteral("addKeywordsSheet"));
    setWindowTitle(QStringLiteral("Add Keywords"));
    setFixedWidth(620);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The make functions fill the member pointers that showState() and showTerms() use without a
    // check, so all of them have to run before the first showTerms() below.
    column->addLayout(makeInputRow());
    column->addLayout(makeHeadingRow());
    column->addWidget(new Divider(this));
    // The only row with a stretch factor, so extra height goes to the list.
    column->addWidget(makeListArea(), 1);
    column->addWidget(makeErrorRow());
    column->addLayout(makeBottomBar());

    connect(&model_, &AddKeywordsModel::changed, this, &AddKeywordsSheet::showTerms);
    // Neither signal changes the terms, so the rows are left alone and only the button, the error
    // line and the other texts are refreshed.
    for (auto signal : {&KeywordsViewModel::isAddingChanged, &KeywordsViewModel::errorMessageChanged}) {
        connect(&model_.keywords(), signal, this, &AddKeywordsSheet::showState);
    }
    // Fills the texts and picks the visible page for the model's present state, which may already
    // be loaded.
    showTerms();
}

// The typed keywords and their add button.
QLayout* AddKeywordsSheet::makeInputRow() {
    auto* inputRow = new QHBoxLayout();
    inputRow->setContentsMargins(18, 18, 18, 0);
    inputRow->setSpacing(8);
    input_ = new QLineEdit(this);
    input_->setObjectName(QStringLiteral("addKeywordsInput"));
    input_->setFrame(false);
    input_->setPlaceholderText(QStringLiteral("Enter one or more keywords, separated by commas"));
    input_->setAccessibleName(QStringLiteral("Keywords"));
    inputRow->addWidget(new FieldBed(input_, 10, 6, this), 1);
    add_ = capsule(QStringLiteral("Add"), HazelCapsuleButtonStyle::Prominence::accent, std::nullopt, this);
    add_->setObjectName(QStringLiteral("addKeywordsAdd"));
    inputRow->addWidget(add_);
    // Every edit goes to the model, which is the owner of the text; showState() brings the model's
    // text back, for instance the empty one after an add.
    bindFieldText(input_, [this](const QString& text) { model_.setInput(text.toStdString()); });
    // Return and the button share addTyped(), which does nothing when no keyword is typed.
    connect(input_, &QLineEdit::returnPressed, this, [this] { model_.addTyped(); });
    connect(add_, &QAbstractButton::clicked, this, [this] { model_.addTyped(); });
    return inputRow;
}

// What the list shows, and the category it shows.
QLayout* AddKeywordsSheet::makeHeadingRow() {
    auto* headingRow = new QHBoxLayout();
    headingRow->setContentsMargins(18, 10, 18, 10);
    // Created empty, like the other labels that depend on the model; showState() writes the text.
    heading_ = new KitLabel(QString(), rampFont(PalvenorType::Style::callout),
                            Paint::system(SystemColor::secondaryLabel), this);
    heading_->setObjectName(QStringLiteral("addKeywordsHeading"));
    headingRow->addWidget(heading_);
    headingRow->addStretch();
    category_ = new QToolButton(this);
    category_->setObjectName(QStringLiteral("addKeywordsCategory"));
    category_->setAutoRaise(true);
    // A press opens the menu at once, as the button has no action of its own.
    category_->setPopupMode(QToolButton::InstantPopup);
    auto* categories = new QMenu(category_);
    categories->addAction(QStringLiteral("All categories"), this, [this] { model_.chooseGenre(std::nullopt); });
    categories->addSeparator();
    for (const auto& genre : AppleAdsGenre::all()) {
        // The genre is captured by copy, since the loop variable is gone by the time the entry is
        // chosen.
        categories->addAction(menuText(genre.displayName()), this, [this, genre] { model_.chooseGenre(genre); });
    }
    category_->setMenu(categories);
    headingRow->addWidget(category_);
    return headingRow;
}

// The list, or while it loads a busy bar, or when it is empty a page that says why.
QWidget* AddKeywordsSheet::makeListArea() {
    // The order in which pages are added is the index that showState() selects by: 0 for the busy
    // page, 1 for the list, 2 for the empty page. Adding a page anywhere but at the end means
    // changing those numbers too.
    listArea_ = new QStackedWidget(this);
    listArea_->setMinimumHeight(360);
    auto* busy = new QProgressBar(listArea_);
    // An equal minimum and maximum of 0 makes Qt draw a busy indicator with no percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setAccessibleName(QStringLiteral("Loading"));
    auto* busyPage = new QWidget(listArea_);
    auto* busyColumn = new QVBoxLayout(busyPage);
    busyColumn->addStretch();
    busyColumn->addWidget(busy, 0, Qt::AlignHCenter);
    busyColumn->addStretch();
    listArea_->addWidget(busyPage);
    list_ = new QListWidget(listArea_);
    list_->setObjectName(QStringLiteral("addKeywordsList"));
    list_->setAccessibleName(QStringLiteral("Most searched keywords"));
    list_->setAlternatingRowColors(true);
    list_->setFrameShape(QFrame::NoFrame);
    // Rows carry their own button, so selecting one would have no effect.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    listArea_->addWidget(list_);
    listArea_->addWidget(makeEmptyPage());
    return listArea_;
}

// Needs listArea_ to exist, as it is the parent of the page. Title and description depend on the
// storefront and on whether Apple data is stored, so they are filled in later.
QWidget* AddKeywordsSheet::makeEmptyPage() {
    auto* emptyPage = new QWidget(listArea_);
    auto* emptyColumn = new QVBoxLayout(emptyPage);
    emptyColumn->addStretch();
    emptyColumn->addWidget(
        new SymbolView(QStringLiteral("chart.bar.xaxis"), 36, Paint::system(SystemColor::secondaryLabel), emptyPage), 0,
        Qt::AlignHCenter);
    emptyTitle_ =
        new KitLabel(QString(), rampFont(PalvenorType::Style::title3), Paint::system(SystemColor::label), emptyPage);
    emptyTitle_->setObjectName(QStringLiteral("addKeywordsEmptyTitle"));
    emptyColumn->addWidget(emptyTitle_, 0, Qt::AlignHCenter);
    emptyDescription_ = new KitLabel(QString(), rampFont(PalvenorType::Style::body),
                                     Paint::system(SystemColor::secondaryLabel), emptyPage);
    emptyDescription_->setObjectName(QStringLiteral("addKeywordsEmptyDescription"));
    // Lets the longer explanations break over several lines within the sheet's fixed width.
    emptyDescription_->setWordWrap(true);
    emptyDescription_->setAlignment(Qt::AlignHCenter);
    emptyColumn->addWidget(emptyDescription_);
    emptyColumn->addStretch();
    return emptyPage;
}

// Symbol and text share one container, so hiding it removes both and gives their height back to
// the layout.
QWidget* AddKeywordsSheet::makeErrorRow() {
    errorRow_ = new QWidget(this);
    auto* errorLine = new QHBoxLayout(errorRow_);
    errorLine->setContentsMargins(18, 6, 18, 0);
    errorLine->addWidget(
        new SymbolView(QStringLiteral("exclamationmark.circle"), 14, Paint::system(SystemColor::red), errorRow_));
    // The message comes from the keyword model and can be of any length, hence the word wrap and
    // the stretch.
    error_ = new KitLabel(QString(), rampFont(PalvenorType::Style::callout), Paint::system(SystemColor::red).asText(),
                          errorRow_);
    error_->setObjectName(QStringLiteral("addKeywordsError"));
    error_->setWordWrap(true);
    errorLine->addWidget(error_, 1);
    return errorRow_;
}

// The count of added keywords and the buttons.
QLayout* AddKeywordsSheet::makeBottomBar() {
    auto* bottom = new QHBoxLayout();
    bottom->setContentsMargins(16, 16, 16, 16);
    added_ = new KitLabel(QString(), rampFont(PalvenorType::Style::callout), Paint::system(SystemColor::secondaryLabel),
                          this);
    added_->setObjectName(QStringLiteral("addKeywordsAdded"));
    bottom->addWidget(added_);
    bottom->addStretch();
    auto* cancel =
        capsule(QStringLiteral("Cancel"), HazelCapsuleButtonStyle::Prominence::secondary, std::nullopt, this);
    cancel->setObjectName(QStringLiteral("addKeywordsCancel"));
    // Cancel leaves the typed text unadded; it does not take back keywords that were added while
    // the sheet was open.
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    bottom->addWidget(cancel);
    auto* done =
        capsule(QStringLiteral("Done"), HazelCapsuleButtonStyle::Prominence::accent, QStringLiteral("\u21A9"), this);
    done->setObjectName(QStringLiteral("addKeywordsDone"));
    connect(done, &QAbstractButton::clicked, this, [this] {
        // Keywords still in the field are added before the dialog closes. The sheet does not wait
        // for the outcome, which reaches the model through the callback of add().
        model_.addTyped();
        accept();
    });
    bottom->addWidget(done);
    return bottom;
}

void AddKeywordsSheet::showEvent(QShowEvent* event) {
    // The base class handles the event first, and the field takes the focus on each showing, not
    // just the first.
    SheetDialog::showEvent(event);
    input_->setFocus();
    // Once per presentation; a model that was loaded before it came up keeps its list.
    if (loaded_ || !model_.isLoading()) return;
    // isLoading() is true from the model's construction on, so a model nobody has loaded yet
    // passes the test above. The flag keeps a second showing from starting the load again.
    loaded_ = true;
    model_.load();
}

void AddKeywordsSheet::showState() {
    showFieldText(input_, QString::fromStdString(model_.input()));
    add_->setText(model_.addButtonTitle());
    // Disabled when no keyword is typed and while the keyword model is adding, which is why
    // isAddingChanged leads here too.
    add_->setEnabled(model_.canAddTyped());
    heading_->setText(model_.heading());
    // A category can narrow only Apple's terms, so the menu is hidden when the country has none
    // stored, and for Mac storefronts.
    category_->setVisible(model_.hasAppleData());
    category_->setText(model_.categoryMenuTitle());
    emptyTitle_->setText(model_.emptyTitle());
    emptyDescription_->setText(model_.emptyDescription());
    // Loading is tested first: after a change of category the old terms are still in the model,
    // and the busy page covers them until the new list arrives.
    listArea_->setCurrentIndex(model_.isLoading() ? 0 : model_.topTerms().empty() ? 2 : 1);
    const auto& message = model_.keywords().errorMessage();
    // The text is emptied along with hiding the row, so no old message is left in the label.
    errorRow_->setVisible(message.has_value());
    error_->setText(QString::fromStdString(message.value_or("")));
    const auto added = model_.addedText();
    added_->setVisible(added.has_value());
    added_->setText(added.value_or(QString()));
}

void AddKeywordsSheet::showTerms() {
    // Runs before the rows are rebuilt, so the heading and the visible page already match the new
    // list.
    showState();
    // The rows are rebuilt from scratch on each change, which is also how a term just added gets
    // its check mark in place of the button.
    list_->clear();
    for (const auto& term : model_.topTerms()) {
        auto* row = new QWidget(list_);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(18, 2, 18, 2);
        line->setSpacing(12);
        const QString text = QString::fromStdString(term.term);
        line->addWidget(
            new KitLabel(text, rampFont(PalvenorType::Style::body), Paint::system(SystemColor::label), row));
        line->addStretch();
        auto* value = new KitLabel(QString::number(term.sp1to100), rampFont(PalvenorType::Style::body, true),
                                   Paint::system(SystemColor::secondaryLabel), row);
        // A fixed width with right alignment lines up the figures and lets the bars start at the
        // same place in every row.
        value->setFixedWidth(28);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(value);
        line->addWidget(new MetricBar(static_cast<double>(term.sp1to100), levelPaint(term.sp1to100), 100, row));
        // A tracked term gets a mark and no button, so it cannot be added a second time from its
        // row.
        if (model_.isTracked(term.term)) {
            auto* check =
                new SymbolView(QStringLiteral("checkmark.circle.fill"), 18, Paint::system(SystemColor::green), row);
            setHelp(check, QStringLiteral("Already tracked"));
            line->addWidget(check);
        } else {
            auto* track = new QToolButton(row);
            track->setObjectName(QStringLiteral("trackTerm"));
            track->setAutoRaise(true);
            // The accent colour is resolved into the pixmap here, so the icon keeps it until the
            // rows are built again.
            track->setIcon(QIcon(PalvenorSymbols::pixmap(QStringLiteral("plus.circle"), 18,
                                                         appAccentColor().resolve(KitEnvironment::of(this)))));
            const QString help = QStringLiteral("Track \u201C%1\u201D").arg(text);
            track->setToolTip(plainToolTip(help));
            track->setAccessibleName(help);
            // The term is copied into the handler because the model's list, which the loop refers
            // to, is replaced by the next load.
            connect(track, &QAbstractButton::clicked, this, [this, term = term.term] { model_.add({term}); });
            line->addWidget(track);
        }
        // Giving the list as parent appends the item, so rows appear in the model's order.
        auto* item = new QListWidgetItem(list_);
        // The item itself has no display text, as the row widget draws everything; this gives
        // assistive technology the term to read.
        item->setData(Qt::AccessibleTextRole, text);
        // Taken after the row's children are in place. The list sizes a row by its item, not by
        // the widget set on it, so without this hint the row would get the height of an empty
        // item.
        item->setSizeHint(row->sizeHint());
        // The list takes over the row widget from here, so nothing else needs to delete it.
        list_->setItemWidget(item, row);
    }
}

}
