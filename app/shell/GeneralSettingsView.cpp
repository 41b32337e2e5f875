/*
 * Builds the settings tab as a column of titled cards and keeps its controls in step with the
 * model that holds the values. The constructor builds the cards, connects the model's change
 * signals and then refreshes once, since signals report only later changes. A user's edit goes
 * from a control into a model setter, and the model's signal brings the resulting state back
 * through one of two refresh methods, which write to the widgets without that counting as a new
 * edit. The model is held by reference, so it must outlive the view.
 */
#include "app/shell/GeneralSettingsView.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/design/DesignKit.hpp"
#include "app/design/FieldText.hpp"
#include "app/shell/GeneralSettingsModel.hpp"
#include "kit/ui/KitLabel.hpp"
#include "kit/ui/PalvenorAppearanceSettings.hpp"
#include "kit/ui/UpdatesSettingsView.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

KitLabel* heading(const QString& text, QWidget* parent) {
    return new KitLabel(text, rampFont(PalvenorType::Style::headline), Paint::system(SystemColor::label), parent);
}

KitLabel* footer(const QString& text, QWidget* parent) {
    auto* label =
        new KitLabel(text, rampFont(PalvenorType::Style::footnote), Paint::system(SystemColor::secondaryLabel), parent);
    // Wrapping lets a long explanation follow the width of the tab instead of forcing the tab
    // wider.
    label->setWordWrap(true);
    return label;
}

// Both notes made here stay in their form for good; the refresh methods only show or hide them.
KitLabel* redNote(const QString& text, const QString& objectName, QWidget* parent) {
    auto* label =
        new KitLabel(text, rampFont(PalvenorType::Style::footnote), Paint::system(SystemColor::red).asText(), parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    return label;
}

// A titled group of rows with a footer line under it.
QWidget* section(const QString& title, QWidget* rows, QLabel* footerLabel, QWidget* parent) {
    auto* group = new QWidget(parent);
    auto* layout = new QVBoxLayout(group);
    // In line with the kit's own panes around it.
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(8);
    layout->addWidget(heading(title, group));
    // The rows arrive without a parent and the footer with the view as its parent. Moving both
    // into the group makes it their owner, so deleting the group deletes the whole section.
    rows->setParent(group);
    applyCardSurface(rows);
    layout->addWidget(rows);
    // A null footer is allowed; the group then ends with its card.
    if (footerLabel) {
        footerLabel->setParent(group);
        layout->addWidget(footerLabel);
    }
    return group;
}

}

GeneralSettingsView::GeneralSettingsView(GeneralSettingsModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("generalSettings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(22);
    layout->addWidget(new PalvenorAppearanceSettings(PalvenorThemeStore::shared(), this));
    layout->addWidget(buildAlerts());
    layout->addWidget(buildDataService());
    // The kit's update settings are always the last group.
    auto* updates = new UpdatesSettingsView(PalvenorUpdater::shared(), this);
    updates->setObjectName(QStringLiteral("updatesSettings"));
    layout->addWidget(updates);
    // The stretch takes up spare height, so the groups stay packed at the top with even spacing.
    layout->addStretch();

    // Three signals share one refresh because these controls depend on each other: the alerts
    // value sets both the check box and whether the menu is enabled, and a refused switch-on also
    // concerns the note.
    connect(&model_, &GeneralSettingsModel::alertsEnabledChanged, this, &GeneralSettingsView::refreshAlerts);
    connect(&model_, &GeneralSettingsModel::thresholdChanged, this, &GeneralSettingsView::refreshAlerts);
    connect(&model_, &GeneralSettingsModel::permissionDeniedChanged, this, &GeneralSettingsView::refreshAlerts);
    connect(&model_, &GeneralSettingsModel::dataURLChanged, this, &GeneralSettingsView::refreshDataService);
    connect(&model_, &GeneralSettingsModel::licenseKeyChanged, this, &GeneralSettingsView::refreshDataService);
    connect(&model_, &GeneralSettingsModel::licenseSaveFailedChanged, this, &GeneralSettingsView::refreshDataService);
    // Both builders must have run before this point: the refreshes dereference control pointers
    // that have no value until buildAlerts and buildDataService assign them.
    refreshAlerts();
    refreshDataService();
}

QWidget* GeneralSettingsView::buildAlerts() {
    auto* rows = new QWidget();
    auto* form = new QFormLayout(rows);
    form->setContentsMargins(14, 12, 14, 12);
    alerts_ = new QCheckBox(QStringLiteral("Notify me when my keywords move a lot"), rows);
    alerts_->setObjectName(QStringLiteral("alertsToggle"));
    form->addRow(alerts_);
    threshold_ = new QComboBox(rows);
    threshold_->setObjectName(QStringLiteral("thresholdMenu"));
    threshold_->setAccessibleName(QStringLiteral("Threshold"));
    for (const int value : GeneralSettingsModel::kThresholds) {
        // Each item carries its number as data, so saving and refreshing never parse the label.
        // The value 10 is shown as "10+ positions" at index 2, and findData(10) leads back to
        // index 2.
        threshold_->addItem(QString::number(value) + QStringLiteral("+ positions"), value);
    }
    form->addRow(QStringLiteral("Threshold"), threshold_);
    permissionNote_ = redNote(
        QStringLiteral("Kestravo can\u2019t show notifications: no notification service is running on this desktop."),
        QStringLiteral("permissionNote"), rows);
    form->addRow(permissionNote_);

    // The toggled signal also fires when code changes the check, which is why refreshAlerts has to
    // block it.
    connect(alerts_, &QCheckBox::toggled, this, [this](bool on) { model_.setAlertsEnabled(on); });
    // The activated signal comes only from a choice by the user, so setCurrentIndex in
    // refreshAlerts does not store the threshold a second time. Choosing index 3 passes 20 to the
    // model.
    connect(threshold_, &QComboBox::activated, this,
            [this](int index) { model_.setThreshold(threshold_->itemData(index).toInt()); });
    return section(
        QStringLiteral("Ranking alerts"), rows,
        footer(QStringLiteral("After the daily refresh, Kestravo sends one summary when keywords of your own "
                              "apps moved by at least the threshold since the previous day."),
               this),
        this);
}

QWidget* GeneralSettingsView::buildDataService() {
    auto* rows = new QWidget();
    auto* form = new QFormLayout(rows);
    form->setContentsMargins(14, 12, 14, 12);
    dataURL_ = new QLineEdit(rows);
    dataURL_->setObjectName(QStringLiteral("dataURLField"));
    dataURL_->setPlaceholderText(QStringLiteral("https://data.example.com/your-account"));
    dataURL_->setAccessibleName(QStringLiteral("Data service URL"));
    form->addRow(QStringLiteral("Data service URL"), dataURL_);
    licenseKey_ = new QLineEdit(rows);
    licenseKey_->setObjectName(QStringLiteral("licenseKeyField"));
    licenseKey_->setEchoMode(QLineEdit::Password);
    licenseKey_->setAccessibleName(QStringLiteral("License key (if the service requires one)"));
    form->addRow(QStringLiteral("License key (if the service requires one)"), licenseKey_);
    saveFailureNote_ = redNote(QStringLiteral("Kestravo couldn't save the license key to your keyring."),
                               QStringLiteral("saveFailureNote"), rows);
    form->addRow(saveFailureNote_);
    // Created empty because its text comes from the model; refreshDataService fills it in before
    // the constructor ends.
    dataFooter_ = footer(QString(), this);
    dataFooter_->setObjectName(QStringLiteral("dataServiceFooter"));

    // Only what the user enters is saved: the stored key arriving in the field is not an edit.
    bindFieldText(dataURL_, [this](const QString& text) { model_.setDataURL(text); });
    bindFieldText(licenseKey_, [this](const QString& text) { model_.editLicenseKey(text.toStdString()); });
    return section(QStringLiteral("Data service"), rows, dataFooter_, this);
}

void GeneralSettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // This view asks for the stored key when it is shown, not when it is built. Each later show
    // calls this again and leaves it to the model to skip a load that is not needed.
    model_.loadKeyIfNeeded();
}

void GeneralSettingsView::refreshAlerts() {
    // Without the blocker, setChecked would send the model's own value back into setAlertsEnabled,
    // for example when the model has just switched alerts off because notifications cannot be
    // shown.
    const QSignalBlocker blocker(alerts_);
    alerts_->setChecked(model_.alertsEnabled());
    threshold_->setEnabled(model_.alertsEnabled());
    // A threshold that is not offered (written by hand) leaves the menu without a choice.
    threshold_->setCurrentIndex(threshold_->findData(model_.threshold()));
    permissionNote_->setVisible(model_.permissionDenied());
}

void GeneralSettingsView::refreshDataService() {
    const QString url = model_.dataURL();
    showFieldText(dataURL_, model_.dataURL());
    showFieldText(licenseKey_, QString::fromStdString(model_.licenseKey()));
    // The field stays disabled until the stored key has been read, as the model does not save
    // edits made earlier. The model has no separate signal for that moment, so the state is picked
    // up whenever a data-service signal runs this method.
    licenseKey_->setEnabled(model_.licenseLoaded());
    saveFailureNote_->setVisible(model_.licenseSaveFailed());
    dataFooter_->setText(QString::fromStdString(model_.dataServiceFooter()));
}

}
