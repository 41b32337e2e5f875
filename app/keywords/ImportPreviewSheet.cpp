/*
 * Builds the import dialog once and then keeps it in step with its model. The constructor reads
 * the summary, the notices and what the file offers a single time, so those parts stay fixed while
 * the sheet is open. The user's choices go to the model through its setters and startImport(), and
 * the model's changed signal leads back to refresh(), which rereads the target store, the
 * progress, the result and the error. No import state is held here outside the widgets. The
 * connections are made before the closing refresh(), so the first display takes the same path as
 * later ones.
 */
#include "app/keywords/ImportPreviewSheet.hpp"

#include <QCheckBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include "app/design/BusySpinner.hpp"
#include "app/design/DesignKit.hpp"
#include "app/design/ElidedLineDelegate.hpp"
#include "app/design/OutcomeLine.hpp"
#include "app/design/StorefrontComboBox.hpp"
#include "app/keywords/ImportPreviewModel.hpp"
#include "app/keywords/ImportPreviewTableModel.hpp"
#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/KitLabel.hpp"

namespace kestravo {

using namespace palvenor;

ImportPreviewSheet::ImportPreviewSheet(ImportPreviewModel& model, QWidget* parent)
    : SheetDialog(parent), model_(model) {
    setWindowTitle(QStringLiteral("Import Keywords"));
    setFixedWidth(640);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QVBoxLayout();
    header->setContentsMargins(22, 22, 22, 0);
    header->setSpacing(4);
    header->addWidget(
        textLine(QStringLiteral("Import Keywords"), PalvenorType::Style::title2, SystemColor::label, this));
    auto* summary = textLine(QString::fromStdString(model_.summary()), PalvenorType::Style::callout,
                             SystemColor::secondaryLabel, this);
    summary->setObjectName(QStringLiteral("importPreviewSummary"));
    summary->setWordWrap(true);
    header->addWidget(summary);
    // What the file holds that the import leaves out or shortens.
    const std::pair<std::optional<std::string>, const char*> notices[] = {
        {model_.skippedText(), "importPreviewSkipped"},
        {model_.shortenedText(), "importPreviewShortened"},
        {model_.tagsLeftOutText(), "importPreviewTagsLeftOut"},
    };
    for (const auto& [notice, name] : notices) {
        // A notice without text gets no widget at all, so its object name cannot be found in the
        // sheet, and the header keeps no gap for it.
        if (!notice) continue;
        auto* line =
            textLine(QString::fromStdString(*notice), PalvenorType::Style::callout, SystemColor::secondaryLabel, this);
        line->setObjectName(QString::fromLatin1(name));
        header->addWidget(line);
    }
    column->addLayout(header);

    auto* form = new QFormLayout();
    form->setContentsMargins(22, 14, 22, 14);
    store_ = new StorefrontComboBox(this);
    store_->setObjectName(QStringLiteral("importPreviewStore"));
    store_->setAccessibleName(QStringLiteral("Store"));
    if (model_.hasFileStores()) {
        // The entry for the file's own stores is inserted without item data, which is how the
        // index handler below tells it from a storefront. It has to stay at index 0, because
        // refresh() selects it by that position.
        store_->insertItem(0, QString::fromStdString(model_.fileStoresTitle()));
        store_->insertSeparator(1);
    }
    form->addRow(QStringLiteral("Store"), store_);
    notes_ = new QCheckBox(QStringLiteral("Import notes and tags"), this);
    notes_->setObjectName(QStringLiteral("importPreviewNotes"));
    // Only the enabled state is settled here, once; whether the box is checked comes from the
    // model in refresh().
    notes_->setEnabled(model_.hasNotesOrTags());
    form->addRow(notes_);
    column->addLayout(form);

    table_ = insetTable(new ImportPreviewTableModel(model_, this), "importPreviewTable",
                        QStringLiteral("Keywords in the file"), this);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    // A view does not take ownership of its item delegate, so the table is passed as its parent to
    // have it deleted along with the table.
    table_->setItemDelegate(new ElidedLineDelegate(table_));
    table_->setMinimumHeight(240);
    // This call sets the mode of all the columns, so the exception for the store column must come
    // after it; in the other order the store column would stretch too and its width of 60 would
    // not hold.
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(ImportPreviewTableModel::store, QHeaderView::Fixed);
    table_->setColumnWidth(ImportPreviewTableModel::store, 60);
    column->addWidget(table_, 1);

    auto* outcome = new QVBoxLayout();
    outcome->setContentsMargins(22, 10, 22, 0);
    result_ = new OutcomeLine(OutcomeLine::Kind::success, this);
    result_->setObjectName(QStringLiteral("importPreviewResult"));
    outcome->addWidget(result_);
    error_ = new OutcomeLine(OutcomeLine::Kind::failure, this);
    error_->setObjectName(QStringLiteral("importPreviewError"));
    outcome->addWidget(error_);
    column->addLayout(outcome);

    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(18, 18, 18, 18);
    busy_ = new BusySpinner(14, this);
    busy_->setObjectName(QStringLiteral("importPreviewBusy"));
    buttons->addWidget(busy_);
    buttons->addStretch(1);
    cancel_ = cancelButton(QStringLiteral("Cancel"), "importPreviewCancel", this);
    buttons->addWidget(cancel_);
    import_ = defaultActionButton(QStringLiteral("Import"), "importPreviewImport", this);
    buttons->addWidget(import_);
    column->addLayout(buttons);
    setDefaultButton(import_);

    connect(store_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An entry without data gives an invalid QVariant, which becomes nullopt: no single target
        // country, each keyword going by the file's stores. Any other entry passes its storefront
        // code on.
        const QVariant code = store_->itemData(index);
        model_.setTargetCountry(code.isValid() ? std::optional(code.toString().toStdString()) : std::nullopt);
    });
    connect(notes_, &QCheckBox::toggled, this, [this](bool on) { model_.setIncludeNotesAndTags(on); });
    connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(import_, &QAbstractButton::clicked, &model_, &ImportPreviewModel::startImport);
    connect(&model_, &ImportPreviewModel::changed, this, &ImportPreviewSheet::refresh);
    refresh();
}

// Setting the combo box or the check box here can fire the handlers that write to the model. They
// hand back the value just read from it, and Qt signals only when the index or the checked state
// really changes, so a repeated refresh ends the echo.
void ImportPreviewSheet::refresh() {
    const auto& target = model_.targetCountry();
    if (target) {
        store_->setCode(*target);
    } else {
        store_->setCurrentIndex(0);
    }
    notes_->setChecked(model_.includeNotesAndTags());
    // Without a result the line is given an empty text, which also clears what an earlier state
    // showed.
    result_->setText(model_.result() ? QString::fromStdString(ImportPreviewModel::resultText(*model_.result()))
                                     : QString());
    error_->setText(QString::fromStdString(model_.errorMessage().value_or("")));
    busy_->setVisible(model_.isImporting());
    // The button rejects the dialog under either label; only the wording changes once there is a
    // result.
    cancel_->setText(model_.result() ? QStringLiteral("Close") : QStringLiteral("Cancel"));
    import_->setEnabled(model_.canImport());
}

}
