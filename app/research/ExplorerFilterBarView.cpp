/*
 * Builds the filter controls with the model's current values and writes edits back to it. Data
 * flows one way after construction: a filter changed elsewhere in the model is not shown here. The
 * bar runs no search itself; it emits searchRequested or liveSearchRequested for its owner to act
 * on. The pickers update the model before they emit, so a handler that reads the model finds the
 * new filter. Edits to the text and number fields reach the model straight away but wait for
 * Return or the Search button before a search is requested.
 */
#include "app/research/ExplorerFilterBarView.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>

#include "app/design/DesignKit.hpp"
#include "app/design/FieldText.hpp"
#include "app/design/SymbolView.hpp"
#include "app/research/ExplorerViewModel.hpp"
#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/HazelSurfaces.hpp"
#include "kit/ui/KitLabel.hpp"
#include "kit/ui/StockFocusRings.hpp"
#include "models/AppleTopTerm.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

// Shared by the fill, the outline and the focus ring registration, so that the three shapes
// coincide.
constexpr double kSearchBedRadius = 7;

// The search field's bed: the card fill in a rounded shape with a faint separator outline.
class SearchBed : public QWidget {
public:
    explicit SearchBed(QWidget* parent) : QWidget(parent) { StockFocusRings::setBed(this, kSearchBedRadius); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const KitEnvironment environment = KitEnvironment::of(this);
        const QRectF shape(rect());
        painter.fillPath(roundedPath(shape, kSearchBedRadius), cardFill().resolve(environment));
        // Drawn after the fill, so the line stays visible on top of it.
        paintInnerBorder(painter, shape, kSearchBedRadius,
                         withOpacity(systemColor(SystemColor::separator, environment.dark()), 0.6), 1);
    }
};

// Makes an empty picker that the caller fills. Its width follows the entries, including those
// added later. The title becomes the accessible name, as a combo box displays just its current
// entry and has no visible caption.
QComboBox* picker(const QString& title, const char* name, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(title);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

// Reads a number by the rules of the default locale, so "1,200" gives 1200 in US English. Blank or
// unreadable text gives nullopt, meaning no bound, which differs from a typed 0.
std::optional<std::int64_t> numberOf(const QLineEdit* field) {
    bool ok = false;
    const qint64 value = QLocale().toLongLong(field->text().trimmed(), &ok);
    return ok ? std::optional<std::int64_t>(value) : std::nullopt;
}

// The counterpart of numberOf, with the same locale so that a written value can be read back. No
// value becomes an empty text, which lets the placeholder show.
QString numberText(const std::optional<std::int64_t>& value) {
    return value ? QLocale().toString(qint64(*value)) : QString();
}

}

ExplorerFilterBarView::ExplorerFilterBarView(ExplorerViewModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("explorerFilterBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 10, 20, 10);
    row->setSpacing(10);

    auto* bed = new SearchBed(this);
    bed->setMaximumWidth(240);
    auto* bedRow = new QHBoxLayout(bed);
    bedRow->setContentsMargins(8, 5, 8, 5);
    bedRow->setSpacing(6);
    bedRow->addWidget(
        new SymbolView(QStringLiteral("magnifyingglass"), 13, Paint::system(SystemColor::secondaryLabel), bed));
    contains_ = new QLineEdit(QString::fromStdString(model_.contains()), bed);
    contains_->setObjectName(QStringLiteral("explorerContains"));
    // The frame, the native focus ring and the background are switched off here and below, since
    // the bed around the field draws the shape instead.
    contains_->setFrame(false);
    contains_->setPlaceholderText(QStringLiteral(u"Contains\u2026"));
    contains_->setAccessibleName(QStringLiteral(u"Contains\u2026"));
    contains_->setAttribute(Qt::WA_MacShowFocusRect, false);
    contains_->setStyleSheet(QStringLiteral("background: transparent"));
    bedRow->addWidget(contains_);
    row->addWidget(bed, 1);

    auto* range = new QHBoxLayout();
    range->setSpacing(4);
    range->addWidget(new KitLabel(QStringLiteral("Popularity"), rampFont(PalvenorType::Style::body),
                                  Paint::system(SystemColor::secondaryLabel), this));
    // The name does more than label the widget: numberField compares it to choose between the
    // minimum and the maximum, so renaming it here means changing it there too.
    minimum_ = numberField(QStringLiteral("min"), "explorerMinPopularity");
    range->addWidget(minimum_);
    range->addWidget(new KitLabel(QStringLiteral(u"\u2013"), rampFont(PalvenorType::Style::body),
                                  Paint::system(SystemColor::secondaryLabel), this));
    maximum_ = numberField(QStringLiteral("max"), "explorerMaxPopularity");
    range->addWidget(maximum_);
    row->addLayout(range);

    auto* source = picker(QStringLiteral("Source"), "explorerSource", this);
    // The first entry carries no data. Its invalid QVariant is what the handlers below turn into
    // nullopt, that is, no filter.
    source->addItem(QStringLiteral("All sources"));
    for (const auto value : allCases<CorpusTerm::Source>()) {
        source->addItem(QString::fromUtf8(label(value).data()), int(value));
    }
    // Selects by stored data and not by position, so the order of the entries can change freely.
    // Index 0 is the entry without a filter.
    source->setCurrentIndex(model_.source() ? source->findData(int(*model_.source())) : 0);
    row->addWidget(source);
    auto* category = picker(QStringLiteral("Category"), "explorerCategory", this);
    category->addItem(QStringLiteral("All categories"));
    for (const AppleAdsGenre& genre : AppleAdsGenre::all()) {
        // Shows the display name but stores the raw value, which is what the model's genre filter
        // holds. A genre of the model that is not in the list gives index -1 and leaves the picker
        // without a selection.
        category->addItem(QString::fromStdString(genre.displayName()), QString::fromStdString(genre.rawValue));
    }
    category->setCurrentIndex(model_.genre() ? category->findData(QString::fromStdString(*model_.genre())) : 0);
    row->addWidget(category);
    auto* script = picker(QStringLiteral("Script"), "explorerScript", this);
    script->addItem(QStringLiteral("All languages"));
    for (const auto value : allCases<TermScript>()) script->addItem(QString::fromUtf8(label(value).data()), int(value));
    script->setCurrentIndex(model_.script() ? script->findData(int(*model_.script())) : 0);
    row->addWidget(script);
    row->addStretch();

    const auto style =
        hazelCapsule(HazelCapsuleButtonStyle::Prominence::secondary, HazelCapsuleButtonStyle::Size::regular);
    auto* search = new HazelCapsuleButton(QStringLiteral("Search"), style, this);
    search->setObjectName(QStringLiteral("explorerSearch"));
    row->addWidget(search);
    autocomplete_ = new HazelCapsuleButton(QStringLiteral("Autocomplete"), style, this);
    autocomplete_->setObjectName(QStringLiteral("explorerAutocomplete"));
    autocomplete_->setToolTip(plainToolTip(
        QStringLiteral("Fetch live App Store suggestions for the search text and add them to the database")));
    row->addWidget(autocomplete_);

    // Blanks alone don't count as search text: "  " keeps Autocomplete disabled.
    const auto refreshAutocomplete = [this] { autocomplete_->setEnabled(!contains_->text().trimmed().isEmpty()); };
    // Sets the first state from the prefilled text; later edits go through the binding below.
    refreshAutocomplete();
    bindFieldText(contains_, [this, refreshAutocomplete](const QString& text) {
        // The text goes to the model as typed; trimming is applied just to the enabled check.
        model_.setContains(text.toStdString());
        refreshAutocomplete();
    });
    connect(contains_, &QLineEdit::returnPressed, this, &ExplorerFilterBarView::searchRequested);
    // activated fires on a choice by the user and not on setCurrentIndex, so preselecting an entry
    // in code requests no search. It also fires when the current entry is chosen again, which
    // repeats the search.
    connect(source, &QComboBox::activated, this, [this, source] {
        const QVariant value = source->currentData();
        model_.setSource(value.isValid() ? std::optional(CorpusTerm::Source(value.toInt())) : std::nullopt);
        Q_EMIT searchRequested();
    });
    connect(category, &QComboBox::activated, this, [this, category] {
        const QVariant value = category->currentData();
        model_.setGenre(value.isValid() ? std::optional(value.toString().toStdString()) : std::nullopt);
        Q_EMIT searchRequested();
    });
    // Stores the script in the model without emitting searchRequested, unlike the two pickers
    // above.
    connect(script, &QComboBox::activated, this, [this, script] {
        const QVariant value = script->currentData();
        model_.setScript(value.isValid() ? std::optional(TermScript(value.toInt())) : std::nullopt);
    });
    connect(search, &QAbstractButton::clicked, this, &ExplorerFilterBarView::searchRequested);
    // Sends the field's text along with the signal, so the handler needn't read it from the model.
    connect(autocomplete_, &QAbstractButton::clicked, this, [this] { Q_EMIT liveSearchRequested(contains_->text()); });
}

QLineEdit* ExplorerFilterBarView::numberField(const QString& title, const char* name) {
    auto* field = new QLineEdit(this);
    field->setObjectName(QString::fromLatin1(name));
    field->setPlaceholderText(title);
    field->setAccessibleName(title);
    field->setFixedWidth(44);
    auto* validator = new QIntValidator(field);
    // Sets the lower limit alone, which rules out a minus sign; the upper limit stays at the
    // validator's default.
    validator->setBottom(0);
    field->setValidator(validator);
    // Comparing through string_view compares the characters; two plain char pointers would compare
    // addresses.
    field->setText(numberText(name == std::string_view("explorerMinPopularity") ? model_.minPopularity()
                                                                                : model_.maxPopularity()));
    // Comes after the prefill on purpose: commitNumbers reads both fields, and while the minimum
    // is being set up the maximum field does not exist yet.
    bindFieldText(field, [this](const QString&) { commitNumbers(); });
    connect(field, &QLineEdit::returnPressed, this, &ExplorerFilterBarView::searchRequested);
    return field;
}

// Writes both bounds whichever field was edited, so clearing one removes that bound and sets the
// other to the value it already shows.
void ExplorerFilterBarView::commitNumbers() {
    model_.setMinPopularity(numberOf(minimum_));
    model_.setMaxPopularity(numberOf(maximum_));
}

}
