#pragma once

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "models/StoreApp.hpp"

class QCheckBox;
class QComboBox;
class QStackedLayout;
class QTableView;

namespace palvenor {
class HazelCapsuleButton;
class KitLabel;
class PalvenorEmptyState;
}

namespace kestravo {

class CompetitorChangesView;
class CompetitorTableModel;
class CompetitorViewModel;

// The Competitors section: the selected app against one competitor. Its candidate keywords from
// the competitor's title and subtitle with both ranks, popularity and difficulty, narrowed to
// gaps on demand; tracking the chosen ones for the selected app; the stored apps' title and
// subtitle changes. It keeps only view state; the window tells it the competitors and the
// selection.
class CompetitorView : public QWidget {
    Q_OBJECT

public:
    explicit CompetitorView(CompetitorViewModel& model, QWidget* parent = nullptr);

    // The library's competitors, in its order.
    void setCompetitors(const std::vector<StoreApp>& competitors);
    // The window's selected app and its market key.
    void setSelection(std::optional<AppID> app, std::string market);

    std::optional<AppID> chosenCompetitor() const;
    // The terms selected in the table, in table order.
    std::vector<std::string> selectedTerms() const;

Q_SIGNALS:
    // "Add Competitor": the window presents the add-app sheet.
    void addCompetitorRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildToolRow();
    void refresh();
    void refreshTrack();

    CompetitorViewModel& model_;
    std::vector<StoreApp> competitors_;
    std::optional<AppID> selectedApp_;
    std::string market_ = "us";
    QStackedLayout* pages_;
    palvenor::PalvenorEmptyState* noCompetitors_;
    QWidget* screen_;
    QComboBox* competitor_;
    palvenor::HazelCapsuleButton* analyze_;
    QWidget* busy_;
    palvenor::HazelCapsuleButton* stop_;
    QCheckBox* gapsOnly_;
    palvenor::HazelCapsuleButton* track_;
    palvenor::KitLabel* message_;
    CompetitorChangesView* changes_;
    QTableView* table_;
    CompetitorTableModel* rows_;
    palvenor::PalvenorEmptyState* noRows_;
};

}
