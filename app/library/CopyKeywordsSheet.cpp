/*
 * Puts a keyword copy or migration on screen and ties its controls to a CopyKeywordsModel. An edit
 * travels from a control's signal into a model setter; the model's changed signal then runs
 * refresh, which writes the model's state back into the controls. The mode, read once at
 * construction, decides which optional control is built, so store_ and deleteSource_ are never
 * both set and have to be tested before use. The model is held by reference and must live as long
 * as the sheet works with it.
 */
#include "app/library/CopyKeywordsSheet.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "app/design/BusySpinner.hpp"
#include "app/design/DesignKit.hpp"
#include "app/design/OutcomeLine.hpp"
#include "app/design/StorefrontComboBox.hpp"
#include "app/library/CopyKeywordsModel.hpp"
#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/KitLabel.hpp"

namespace kestravo {

using namespace palvenor;

CopyKeywordsSheet::CopyKeywordsSheet(CopyKeywordsModel& model, QWidget* parent) : SheetDialog(parent), model_(model) {
    const bool copying = model_.mode() == CopyKeywordsModel::Mode::copy;
    setWindowTitle(QString::fromStdString(model_.title()));
    setFixedWidth(480);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QVBoxLayout();
    header->setContentsMargins(24, 24, 24, 0);
    header->setSpacing(4);
    auto* title =
        textLine(QString::fromStdString(model_.title()), PalvenorType::Style::title2, SystemColor::label, this);
    title->setObjectName(QStringLiteral("copyKeywordsTitle"));
    header->addWidget(title);
    auto* description =
        new KitLabel(QString::fromStdString(model_.description()), rampFont(PalvenorType::Style::callout),
                     Paint::system(SystemColor::secondaryLabel), this);
    description->setWordWrap(true);
    header->addWidget(description);
    column->addLayout(header);

    auto* form = new QFormLayout();
    form->setContentsMargins(24, 16, 24, 8);
    app_ = new QComboBox(this);
    app_->setObjectName(QStringLiteral("copyKeywordsApp"));
    app_->setAccessibleName(QStringLiteral("App"));
    // This entry carries no item data, so row 0 stands for no target: the change handler below
    // turns it into nullopt, and refresh selects it when the model has no target.
    app_->addItem(QStringLiteral(u"Choose\u2026"));
    for (const StoreApp& app : model_.targetCandidates()) {
        QString name = QString::fromStdString(app.name);
        if (app.id == model_.sourceApp().id) name += QStringLiteral(" (this app)");
        // Stored as qlonglong because refresh looks the id up with findData, wrapped in a QVariant
        // of the same type.
        app_->addItem(name, QVariant::fromValue<qlonglong>(app.id.rawValue));
    }
    form->addRow(QStringLiteral("App"), app_);
    if (copying) {
        store_ = new StorefrontComboBox(this);
        store_->setObjectName(QStringLiteral("copyKeywordsStore"));
        store_->setAccessibleName(QStringLiteral("Store"));
        form->addRow(QStringLiteral("Store"), store_);
    }
    notes_ = new QCheckBox(QStringLiteral("Include notes and tags"), this);
    notes_->setObjectName(QStringLiteral("copyKeywordsNotes"));
    form->addRow(notes_);
    if (!copying) {
        deleteSource_ = new QCheckBox(
            QStringLiteral("Delete ") + QString::fromStdString(model_.sourceApp().name) + QStringLiteral(" afterwards"),
            this);
        deleteSource_->setObjectName(QStringLiteral("copyKeywordsDeleteSource"));
        form->addRow(deleteSource_);
    }
    column->addLayout(form);

    auto* outcome = new QVBoxLayout();
    outcome->setContentsMargins(24, 0, 24, 0);
    result_ = new OutcomeLine(OutcomeLine::Kind::success, this);
    result_->setObjectName(QStringLiteral("copyKeywordsResult"));
    outcome->addWidget(result_);
    error_ = new OutcomeLine(OutcomeLine::Kind::failure, this);
    error_->setObjectName(QStringLiteral("copyKeywordsError"));
    outcome->addWidget(error_);
    column->addLayout(outcome);
    column->addStretch(1);

    auto* footer = new QHBoxLayout();
    footer->setContentsMargins(24, 24, 24, 24);
    busy_ = new BusySpinner(14, this);
    footer->addWidget(busy_);
    footer->addStretch(1);
    cancel_ = cancelButton(QStringLiteral("Cancel"), "copyKeywordsCancel", this);
    footer->addWidget(cancel_);
    run_ = defaultActionButton(copying ? QStringLiteral("Copy") : QStringLiteral("Migrate"), "copyKeywordsRun", this);
    footer->addWidget(run_);
    column->addLayout(footer);
    setDefaultButton(run_);

    // Connected after the list is filled: the first item added to an empty combo box becomes
    // current and emits currentIndexChanged, which would overwrite a target already set in the
    // model.
    connect(app_, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QVariant id = app_->itemData(index);
        model_.setTargetAppId(id.isValid() ? std::optional(AppID{id.toLongLong()}) : std::nullopt);
    });
    if (store_) {
        connect(store_, &QComboBox::currentIndexChanged, this, [this] { model_.setTargetCountry(store_->code()); });
    }
    connect(notes_, &QCheckBox::toggled, this, [this](bool on) { model_.setIncludeNotesAndTags(on); });
    if (deleteSource_) {
        connect(deleteSource_, &QCheckBox::toggled, this, [this](bool on) { model_.setDeleteSource(on); });
    }
    connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(run_, &QAbstractButton::clicked, &model_, &CopyKeywordsModel::run);
    connect(&model_, &CopyKeywordsModel::changed, this, &CopyKeywordsSheet::refresh);
    // The model may have been set up before the sheet existed, and then no changed signal comes to
    // fill the controls.
    refresh();
}

// A combo box or check box that already shows the value emits nothing when it is written again,
// which ends the round from an edit through the setter and changed back to here.
void CopyKeywordsSheet::refresh() {
    const auto& target = model_.targetAppId();
    // findData gives -1 for an id that is not in the list, and the box then has no current entry.
    app_->setCurrentIndex(target ? app_->findData(QVariant::fromValue<qlonglong>(target->rawValue)) : 0);
    if (store_) store_->setCode(model_.targetCountry());
    notes_->setChecked(model_.includeNotesAndTags());
    if (deleteSource_) deleteSource_->setChecked(model_.deleteSource());
    // A missing result or error is written as empty text, so the message of an earlier run goes
    // once the model drops it.
    result_->setText(QString::fromStdString(model_.result().value_or("")));
    error_->setText(QString::fromStdString(model_.errorMessage().value_or("")));
    busy_->setVisible(model_.isWorking());
    cancel_->setText(model_.result() ? QStringLiteral("Close") : QStringLiteral("Cancel"));
    run_->setEnabled(model_.canRun());
    // New outcome texts can change the height the sheet needs; the width stays at the fixed 480.
    adjustSize();
}

}
