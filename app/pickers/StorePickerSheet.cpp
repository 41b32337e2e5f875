/*
 * Lays out the storefront picker as a search field and sort box, a list, and a footer with Cancel,
 * and connects them to the model. Input goes to the model, which rebuilds its rows, and the list
 * model passes the change on to the view. A click, an accessibility press and Return all end in
 * the model's chosen signal, which closes the sheet as accepted; Cancel rejects it. The model is
 * held by reference, is not owned here and must outlive the sheet's use of it.
 */
#include "app/pickers/StorePickerSheet.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

#include "app/design/AccessibleItemView.hpp"
#include "app/design/DesignKit.hpp"
#include "app/design/Divider.hpp"
#include "app/design/FieldBed.hpp"
#include "app/design/FieldText.hpp"
#include "app/design/SymbolView.hpp"
#include "app/pickers/StorePickerDelegate.hpp"
#include "app/pickers/StorePickerListModel.hpp"
#include "app/pickers/StorePickerModel.hpp"
#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/KitLabel.hpp"

namespace kestravo {

using namespace palvenor;

StorePickerSheet::StorePickerSheet(StorePickerModel& model, QWidget* parent) : SheetDialog(parent), model_(model) {
    setWindowTitle(QStringLiteral("Storefront"));
    setFixedSize(380, 520);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout();
    header->setContentsMargins(14, 14, 14, 14);
    header->setSpacing(8);
    // The icon and the line edit share one container so that the bed goes around both, and the
    // edit itself has no frame.
    auto* field = new QWidget(this);
    auto* fieldRow = new QHBoxLayout(field);
    fieldRow->setContentsMargins(0, 0, 0, 0);
    fieldRow->setSpacing(8);
    fieldRow->addWidget(
        new SymbolView(QStringLiteral("magnifyingglass"), 14, Paint::system(SystemColor::secondaryLabel), field));
    search_ = new QLineEdit(field);
    search_->setObjectName(QStringLiteral("storePickerSearch"));
    search_->setFrame(false);
    search_->setPlaceholderText(QStringLiteral("Search stores"));
    search_->setAccessibleName(QStringLiteral("Search stores"));
    fieldRow->addWidget(search_);
    header->addWidget(new FieldBed(field, 10, 6, this), 1);
    sort_ = new QComboBox(this);
    sort_->setObjectName(QStringLiteral("storePickerSort"));
    sort_->setAccessibleName(QStringLiteral("Sort"));
    // The enum value travels as item data, so the order of the entries need not follow the order
    // of the enum.
    for (const auto sort : {StorePickerModel::Sort::alphabetical, StorePickerModel::Sort::mostKeywords}) {
        sort_->addItem(QString::fromStdString(StorePickerModel::title(sort)), static_cast<int>(sort));
    }
    // Taken from the model before the change signal is connected, so showing the current order
    // does not count as a choice by the user.
    sort_->setCurrentIndex(sort_->findData(static_cast<int>(model_.sort())));
    header->addWidget(sort_);
    column->addLayout(header);
    column->addWidget(new Divider(this));

    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("storePickerList"));
    list_->setAccessibleName(QStringLiteral("Storefronts"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setAlternatingRowColors(true);
    // Lets the view measure one row and use its size for all. This holds because the delegate's
    // height depends on fonts and padding alone, not on a row's content.
    list_->setUniformItemSizes(true);
    // The list model and the delegate are children of the view and go with it.
    list_->setModel(new StorePickerListModel(model_, list_));
    list_->setItemDelegate(new StorePickerDelegate(list_));
    column->addWidget(list_, 1);

    auto* footer = new QHBoxLayout();
    footer->setContentsMargins(12, 12, 12, 12);
    footer->addWidget(new KitLabel(QString::fromStdString(model_.footer()), rampFont(PalvenorType::Style::footnote),
                                   Paint::system(SystemColor::secondaryLabel), this));
    footer->addStretch();
    auto* cancel = new HazelCapsuleButton(QStringLiteral("Cancel"),
                                          hazelCapsule(HazelCapsuleButtonStyle::Prominence::secondary,
                                                       HazelCapsuleButtonStyle::Size::regular, QStringLiteral("esc")),
                                          this);
    cancel->setObjectName(QStringLiteral("storePickerCancel"));
    footer->addWidget(cancel);
    column->addLayout(footer);

    bindFieldText(search_, [this](const QString& text) { model_.setSearch(text.toStdString()); });
    // If the search has left no rows, chooseFirst() returns false and emits nothing, so no
    // storefront is chosen.
    connect(search_, &QLineEdit::returnPressed, this, [this] { model_.chooseFirst(); });
    connect(sort_, &QComboBox::currentIndexChanged, this,
            [this] { model_.setSort(static_cast<StorePickerModel::Sort>(sort_->currentData().toInt())); });
    // Shared by mouse and accessibility presses. The code is read through the index, so the sheet
    // does not depend on how the model stores its rows.
    const auto choose = [this](const QModelIndex& index) {
        model_.choose(index.data(StorePickerListModel::CodeRole).toString().toStdString());
    };
    connect(list_, &QListView::clicked, this, choose);
    AccessibleItemView::Actions rowActions;
    rowActions.press = choose;
    AccessibleItemView::setUp(list_, std::move(rowActions));
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    // Listening to the model and not to the list means that Return in the search field closes the
    // sheet as well. The dialog result carries no code, so a presenter has to take it from the
    // same signal.
    connect(&model_, &StorePickerModel::chosen, this, &QDialog::accept);
}

// Counts are requested here and not in the constructor, so they are read again when the sheet is
// shown again. The list appears at once and is reordered when they arrive.
void StorePickerSheet::showEvent(QShowEvent* event) {
    SheetDialog::showEvent(event);
    search_->setFocus();
    model_.loadCounts();
}

}
