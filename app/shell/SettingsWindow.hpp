#pragma once

// The settings window: the General tab and the Apple Ads tab, over the one environment.

#include <QWidget>

class QTabWidget;

namespace kestravo {

class AppEnvironment;
class GeneralSettingsModel;
class GeneralSettingsView;

class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMinimumWidth = 560;

    explicit SettingsWindow(AppEnvironment& env, QWidget* parent = nullptr);

    QTabWidget* tabs() const { return tabs_; }
    GeneralSettingsView* general() const { return general_; }

protected:
    // The tabs' symbols follow the appearance.
    void changeEvent(QEvent* event) override;

private:
    void refreshTabIcons();

    GeneralSettingsModel* model_;
    QTabWidget* tabs_;
    GeneralSettingsView* general_;
};

}
