#pragma once

// The main window's toolbar: the App Store search button always; with an app selected, the
// section picker in the middle and, at the end, the market button, the refresh button and (in
// Keywords) the inspector toggle. Items that do not apply are left out, never disabled.

#include <QToolBar>

class QAbstractButton;
class QToolButton;

namespace palvenor {
class HazelSegmented;
}

namespace kestravo {

class AppEnvironment;
class MainWindowModel;
class RefreshStatusView;

class MainToolbarView : public QToolBar {
    Q_OBJECT

public:
    MainToolbarView(AppEnvironment& env, MainWindowModel& model, QWidget* parent = nullptr);

    QAbstractButton* searchButton() const { return search_; }
    palvenor::HazelSegmented* sectionPicker() const { return sections_; }
    QToolButton* marketButton() const { return market_; }
    RefreshStatusView* refreshStatus() const { return refresh_; }
    QAbstractButton* inspectorToggle() const { return inspector_; }

protected:
    // Ctrl+U reaches the search button even where a text field would take it for itself.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void addSpacer();

    AppEnvironment& env_;
    MainWindowModel& model_;
    QAbstractButton* search_;
    palvenor::HazelSegmented* sections_;
    QToolButton* market_;
    RefreshStatusView* refresh_;
    QAbstractButton* inspector_;
    QList<QAction*> appItems_;
    QAction* inspectorItem_;
};

}
