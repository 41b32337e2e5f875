#pragma once

#include <QPointer>
#include <QWidget>

#include <set>
#include <string>
#include <vector>

#include "app/research/ExplorerRows.hpp"
#include "app/research/ResearchSelection.hpp"

class QAbstractButton;
class QLayout;
class QMenu;
class QProgressBar;
class QStackedWidget;
class QTableView;

namespace palvenor {
class KitLabel;
class PalvenorEmptyState;
}

namespace kestravo {

class ExplorerBuildPanelView;
class ExplorerTableModel;
class ExplorerViewModel;
class KeywordPickerSheet;

// The Explorer section: the storefront's keyword corpus with its build jobs, filters, the table
// of terms with their scores and the app's rank, and the actions on the chosen terms (score,
// track, long-tail ideas, copy). It searches whenever it is shown and whenever the selected app
// or market changes.
class ExplorerView : public QWidget {
    Q_OBJECT

public:
    explicit ExplorerView(ExplorerViewModel& model, QWidget* parent = nullptr);

    // The main window's selection.
    void setSelection(const ResearchSelection& selection);
    // The chosen terms; rows that left the table stay chosen.
    const std::set<std::string>& chosenTerms() const { return chosen_; }
    // The context menu for these terms (none for no term).
    QMenu* menuFor(const std::vector<std::string>& terms);
    // The long-tail sheet while it is open.
    KeywordPickerSheet* longTailSheet() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeTableArea();
    QLayout* makeBottomBar();
    void connectTable();
    void startCrawl();
    void search();
    void rebuildRows();
    void restoreChosenRows();
    void refreshOverlay();
    void refreshBottomBar();
    void showMenu(const QPoint& position);
    void openLongTail(const std::vector<std::string>& terms);
    void copyTerms(const std::vector<std::string>& terms);
    std::vector<std::string> chosenList() const;

    ExplorerViewModel& model_;
    ResearchSelection selection_;
    std::vector<ExplorerSort> sortOrder_ = startingExplorerSort();
    std::set<std::string> chosen_;
    bool restoring_ = false;

    ExplorerBuildPanelView* buildPanel_;
    QStackedWidget* tableArea_;
    QTableView* table_;
    ExplorerTableModel* rows_;
    palvenor::PalvenorEmptyState* noResults_;
    palvenor::KitLabel* countLine_;
    QWidget* scoringGroup_;
    QProgressBar* scoringBar_;
    palvenor::KitLabel* scoringText_;
    QAbstractButton* longTailButton_;
    QAbstractButton* scoreSelected_;
    QAbstractButton* trackSelected_;
    QPointer<KeywordPickerSheet> longTail_;
};

}
