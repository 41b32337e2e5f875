#pragma once

#include <QWidget>

class QListView;
class QStackedWidget;

namespace palvenor {
class KitLabel;
}

namespace kestravo {

class OptimizerViewModel;

// The metadata optimizer screen: the selected app's tracked keywords as target phrases on the
// left, the draft with its counts, coverage and suggestions on the right. The model follows the
// environment's selection; the view only shows it.
class OptimizerView : public QWidget {
    Q_OBJECT

public:
    explicit OptimizerView(OptimizerViewModel& model, QWidget* parent = nullptr);
    ~OptimizerView() override;

protected:
    // The model analyses the draft only while the screen is on show.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void watch(bool watching);

    QWidget* candidatesPane();
    void showCandidates();

    OptimizerViewModel& model_;
    palvenor::KitLabel* header_ = nullptr;
    QStackedWidget* candidates_ = nullptr;
    QListView* list_ = nullptr;
    bool watching_ = false;
};

}
