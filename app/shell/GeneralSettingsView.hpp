#pragma once

// The General settings tab: appearance, ranking alerts, the data service and updates. Every
// control stores its value as it changes; there is nothing to save or cancel.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace kestravo {

class GeneralSettingsModel;

class GeneralSettingsView : public QWidget {
    Q_OBJECT

public:
    explicit GeneralSettingsView(GeneralSettingsModel& model, QWidget* parent = nullptr);

    QCheckBox* alertsToggle() const { return alerts_; }
    QComboBox* thresholdMenu() const { return threshold_; }
    QLabel* permissionNote() const { return permissionNote_; }
    QLineEdit* dataURLField() const { return dataURL_; }
    QLineEdit* licenseKeyField() const { return licenseKey_; }
    QLabel* saveFailureNote() const { return saveFailureNote_; }
    QLabel* dataServiceFooter() const { return dataFooter_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildAlerts();
    QWidget* buildDataService();
    void refreshAlerts();
    void refreshDataService();

    GeneralSettingsModel& model_;
    QCheckBox* alerts_;
    QComboBox* threshold_;
    QLabel* permissionNote_;
    QLineEdit* dataURL_;
    QLineEdit* licenseKey_;
    QLabel* saveFailureNote_;
    QLabel* dataFooter_;
};

}
