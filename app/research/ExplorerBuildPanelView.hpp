#pragma once

#include <QWidget>

#include <string>

class QAbstractButton;
class QProgressBar;

namespace palvenor {
class KitLabel;
}

namespace kestravo {

class ExplorerViewModel;

// The top of the explorer: the size of the storefront's keyword corpus and the languages it
// indexes, and the two jobs that fill it (with their progress and Stop while one runs).
class ExplorerBuildPanelView : public QWidget {
    Q_OBJECT

public:
    explicit ExplorerBuildPanelView(ExplorerViewModel& model, QWidget* parent = nullptr);

    // The storefront code whose corpus is shown.
    void setCountry(const std::string& country);

Q_SIGNALS:
    void syncRequested();
    void crawlRequested();

private:
    void refresh();

    ExplorerViewModel& model_;
    std::string country_ = "us";
    palvenor::KitLabel* title_;
    palvenor::KitLabel* counts_;
    palvenor::KitLabel* languages_;
    palvenor::KitLabel* lastMessage_;
    QAbstractButton* sync_;
    QAbstractButton* crawl_;
    QWidget* running_;
    QProgressBar* progress_;
    palvenor::KitLabel* jobLine_;
};

}
