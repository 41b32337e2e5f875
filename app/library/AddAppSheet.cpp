/*
 * Builds the add-app form and keeps it in step with its model. An edit travels from a field to
 * AddAppModel, whose changed signal brings it back to refresh, where the pickers, the busy row,
 * the error row and the button are set from current state. Error messages come straight from the
 * library model instead. Confirming passes through addApp, whose callback sets the window's
 * selection and closes the sheet if it still exists.
 */
#include "app/library/AddAppSheet.hpp"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "app/design/BusySpinner.hpp"
#include "app/design/DesignKit.hpp"
#include "app/design/FieldText.hpp"
#include "app/design/SymbolView.hpp"
#include "app/format/DisplayFormat.hpp"
#include "app/library/AddAppModel.hpp"
#include "app/library/SidebarViewModel.hpp"
#include "app/context/AppContext.hpp"
#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/HazelSegmented.hpp"
#include "kit/ui/KitLabel.hpp"
#include "kit/ui/PalvenorSymbols.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr int kWidth = 480;
constexpr int kMargin = 24;
const QString kLinkPlaceholder = QStringLiteral("https://apps.apple.com/us/app/\u2026/id123456789");

// A string_view need not end in a null character, so its length is passed along.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QLabel* formLabel(const QString& text, QWidget* parent) {
    return new KitLabel(text, rampFont(PalvenorType::Style::body), Paint::system(SystemColor::label), parent);
}

}

// The model is a child of the sheet and exists before the body runs, because makeForm connects the
// fields to it.
AddAppSheet::AddAppSheet(AppContext& context, SidebarViewModel& library, QWidget* parent)
    : SheetDialog(parent), context_(context), library_(library), model_(new AddAppModel(library, this)) {
    setObjectName(QStringLiteral("addAppSheet"));
    setWindowTitle(QStringLiteral("Add App"));
    setFixedWidth(kWidth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QVBoxLayout();
    header->setContentsMargins(kMargin, kMargin, kMargin, 8);
    header->setSpacing(4);
    header->addWidget(new KitLabel(QStringLiteral("Add App"), rampFont(PalvenorType::Style::title2),
                                   Paint::system(SystemColor::label), this));
    auto* description =
        new KitLabel(QStringLiteral("Paste an App Store link or app ID. It can be your app or a competitor\u2019s."),
                     rampFont(PalvenorType::Style::callout), Paint::system(SystemColor::secondaryLabel), this);
    description->setWordWrap(true);
    header->addWidget(description);
    column->addLayout(header);
    // The three make functions create the widgets that refresh writes to, so they must all have
    // run before the call at the end.
    column->addWidget(makeForm());
    column->addWidget(makeErrorRow());
    column->addLayout(makeFooter());
    column->addStretch();

    // This signal also covers the start and end of an add, since the model forwards the library's
    // busy changes.
    connect(model_, &AddAppModel::changed, this, &AddAppSheet::refresh);
    connect(&library_, &SidebarViewModel::errorMessageChanged, this, &AddAppSheet::refresh);
    refresh();
}

QWidget* AddAppSheet::makeForm() {
    auto* outer = new QWidget(this);
    auto* margins = new QVBoxLayout(outer);
    // The card's edge sits at 24 - 4 = 20 pixels, a little outside the header text at 24.
    margins->setContentsMargins(kMargin - 4, 8, kMargin - 4, 8);
    auto* card = new QWidget(outer);
    applyCardSurface(card);
    margins->addWidget(card);
    auto* form = new QFormLayout(card);
    form->setContentsMargins(14, 12, 14, 12);
    form->setHorizontalSpacing(16);
    form->setVerticalSpacing(10);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    reference_ = new QLineEdit(card);
    reference_->setObjectName(QStringLiteral("addAppReference"));
    reference_->setPlaceholderText(kLinkPlaceholder);
    reference_->setAccessibleName(QStringLiteral("App Store link"));
    form->addRow(formLabel(QStringLiteral("App Store link"), card), reference_);

    storefront_ = new QComboBox(card);
    storefront_->setObjectName(QStringLiteral("addAppStorefront"));
    storefront_->setAccessibleName(QStringLiteral("Storefront"));
    for (const Country& country : AddAppModel::storefronts()) {
        // The label is what the user sees; the code is kept as item data, which refresh searches
        // to find the entry again.
        storefront_->addItem(qs(storefrontLabel(country.code)), qs(country.code));
    }
    form->addRow(formLabel(QStringLiteral("Storefront"), card), storefront_);

    platform_ = new QComboBox(card);
    platform_->setObjectName(QStringLiteral("addAppPlatform"));
    platform_->setAccessibleName(QStringLiteral("App Store"));
    // Carries no data, which stands for no chosen platform. It must stay first, as refresh selects
    // index 0 for that case.
    platform_->addItem(QStringLiteral("Detect automatically"));
    // The separator takes an index of its own, so the platforms start at 2: iphone 2, ipad 3, mac
    // 4. They are therefore found by their data and not by position.
    platform_->insertSeparator(1);
    for (const auto platform : {StorePlatform::iphone, StorePlatform::ipad, StorePlatform::mac}) {
        platform_->addItem(qs(label(platform)), int(platform));
    }
    paintPlatformSymbols();
    form->addRow(formLabel(QStringLiteral("App Store"), card), platform_);

    type_ = new HazelSegmented(
        QVariantList{true, false},
        [](const QVariant& own) { return own.toBool() ? QStringLiteral("My app") : QStringLiteral("Competitor"); },
        card);
    type_->setObjectName(QStringLiteral("addAppType"));
    type_->setAccessibleName(QStringLiteral("Type"));
    form->addRow(formLabel(QStringLiteral("Type"), card), type_);

    bindFieldText(reference_, [this](const QString& text) { model_->setReference(text.toStdString()); });
    // activated reports a user's choice and stays silent when refresh sets the index, so the
    // model's own value does not come back as an edit.
    connect(storefront_, &QComboBox::activated, this,
            [this] { model_->setCountry(storefront_->currentData().toString().toStdString()); });
    connect(platform_, &QComboBox::activated, this, [this] {
        const QVariant chosen = platform_->currentData();
        // The first entry has no data, so its variant is invalid and becomes nullopt; a platform's
        // stored number is cast back to its enum value.
        model_->setPlatform(chosen.isValid() ? std::optional(StorePlatform(chosen.toInt())) : std::nullopt);
    });
    connect(type_, &HazelSegmented::selectionChanged, this,
            [this](const QVariant& own) { model_->setOwn(own.toBool()); });
    return outer;
}

QWidget* AddAppSheet::makeErrorRow() {
    errorRow_ = new QWidget(this);
    auto* row = new QHBoxLayout(errorRow_);
    row->setContentsMargins(kMargin, 0, kMargin, 0);
    row->setSpacing(6);
    const QFont font = rampFont(PalvenorType::Style::callout);
    // The glyph is scaled to the text: a line height of 20 gives 17.
    auto* glyph = new SymbolView(QStringLiteral("exclamationmark.circle"), QFontMetricsF(font).height() * 0.85,
                                 Paint::system(SystemColor::red), errorRow_);
    hideFromAccessibility(glyph);
    // Kept at the top so that it stays beside the first line when a long message wraps.
    row->addWidget(glyph, 0, Qt::AlignTop);
    error_ = new KitLabel(QString(), font, Paint::system(SystemColor::red).asText(), errorRow_);
    error_->setObjectName(QStringLiteral("addAppError"));
    error_->setWordWrap(true);
    row->addWidget(error_, 1);
    return errorRow_;
}

QLayout* AddAppSheet::makeFooter() {
    auto* footer = new QHBoxLayout();
    footer->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    footer->setSpacing(8);
    busy_ = new QWidget(this);
    busy_->setObjectName(QStringLiteral("addAppBusy"));
    auto* busyRow = new QHBoxLayout(busy_);
    busyRow->setContentsMargins(0, 0, 0, 0);
    busyRow->setSpacing(6);
    busyRow->addWidget(new BusySpinner(14, busy_));
    busyRow->addWidget(new KitLabel(QStringLiteral("Looking up app\u2026"), rampFont(PalvenorType::Style::callout),
                                    Paint::system(SystemColor::secondaryLabel), busy_));
    footer->addWidget(busy_);
    footer->addStretch();

    auto* cancel = new HazelCapsuleButton(
        QStringLiteral("Cancel"),
        hazelCapsule(HazelCapsuleButtonStyle::Prominence::secondary, HazelCapsuleButtonStyle::Size::regular), this);
    cancel->setObjectName(QStringLiteral("addAppCancel"));
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    footer->addWidget(cancel);
    add_ = new HazelCapsuleButton(QStringLiteral("Add App"),
                                  hazelCapsule(HazelCapsuleButtonStyle::Prominence::accent,
                                               HazelCapsuleButtonStyle::Size::regular, QStringLiteral("\u21a9")),
                                  this);
    add_->setObjectName(QStringLiteral("addAppConfirm"));
    connect(add_, &QAbstractButton::clicked, this, &AddAppSheet::addApp);
    footer->addWidget(add_);
    return footer;
}

// Rereads the whole state at each call, so it does not matter which signal arrived or in what
// order. The reference field is left alone, which keeps the user's cursor undisturbed while
// typing.
void AddAppSheet::refresh() {
    const SidebarViewModel& library = library_;
    const auto& message = library.errorMessage();
    error_->setText(message ? QString::fromStdString(*message) : QString());
    errorRow_->setVisible(message.has_value());
    busy_->setVisible(library.isBusy());
    add_->setEnabled(model_->canAdd());
    const int index = storefront_->findData(QString::fromStdString(model_->country()));
    // A storefront taken from a pasted link reaches the picker here. A code the list lacks gives
    // -1 and leaves the picker unchanged.
    if (index >= 0) storefront_->setCurrentIndex(index);
    const int platform = model_->platform() ? platform_->findData(int(*model_->platform())) : 0;
    platform_->setCurrentIndex(platform);
    type_->setSelection(model_->isOwn());
    // The height follows the content (the error line comes and goes); the width stays.
    if (isWindow()) adjustSize();
}

bool AddAppSheet::event(QEvent* event) {
    // Events can arrive while the constructor is still setting up the window, before makeForm has
    // created the picker, hence the null check.
    if (takesEnvironmentAgain(event) && platform_) paintPlatformSymbols();
    return SheetDialog::event(event);
}

// The icons are pixmaps with the colour painted in, so a change of appearance needs them drawn
// again. Called once the items exist and again from event.
void AddAppSheet::paintPlatformSymbols() {
    const QColor glyph = systemColor(SystemColor::label, KitEnvironment::of(this).dark());
    for (int index = 0; index < platform_->count(); ++index) {
        const QVariant platform = platform_->itemData(index);
        // Skips the automatic entry and the separator, neither of which carries a platform.
        if (!platform.isValid()) continue;
        const auto symbol = qs(systemImage(StorePlatform(platform.toInt())));
        platform_->setItemIcon(index, QIcon(PalvenorSymbols::pixmap(symbol, 16, glyph, devicePixelRatioF())));
    }
}

void AddAppSheet::addApp() {
    // Return arrives here through defaultAction without going by the button, so its disabled state
    // alone would not stop a second add.
    if (!model_->canAdd()) return;
    // The add outlives the sheet when it is closed meanwhile; its app is selected all the same.
    model_->add([context = &context_, sheet = QPointer<AddAppSheet>(this)](AppID id, std::string country) {
        context->setSelectedAppID(id);
        context->setSelectedCountry(std::move(country));
        if (sheet) sheet->accept();
    });
}

}
