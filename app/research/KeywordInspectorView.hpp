#pragma once

#include <QTimer>
#include <QWidget>

#include <bitset>
#include <initializer_list>
#include <optional>

#include "app/research/ResearchSelection.hpp"
#include "models/TrackedKeyword.hpp"

class QGridLayout;
class QLabel;
class QLayout;
class QStackedWidget;
class QVBoxLayout;

namespace palvenor {
class HazelSegmented;
class KitLabel;
}

namespace kestravo {

class AppIconSource;
class SelectableText;
class ApplePopularityHistoryModel;
class Card;
class KeywordInspectorViewModel;
class MinuteTick;
class NotesField;
struct NotesEdit;
class PopularityHistoryView;
class PositionChartView;

// The details of the tracked keyword selected in the keyword table, for the selected app and
// market: its title and market, notes, the rank, opportunity, popularity and difficulty tiles,
// the rank history with its range, the opportunity, popularity and difficulty cards and the apps
// that rank for it. Without a keyword, a placeholder. It loads its model whenever the selection
// changes and when it is shown. The details are made when the first keyword is selected: a window
// opens with none, and they are much of its making.
class KeywordInspectorView : public QWidget {
    Q_OBJECT

public:
    // `icons` may be none: the top apps then show placeholders. On each beat of `clock` the
    // header says again how long ago the keyword was read.
    KeywordInspectorView(KeywordInspectorViewModel& model, ApplePopularityHistoryModel& apple, AppIconSource* icons,
                         const MinuteTick& clock, QWidget* parent = nullptr);

    // The main window's selection.
    void setSelection(const ResearchSelection& selection);
    // The keyword table's row of the selected keyword, none when the table has none. A selection of
    // another app or market drops the row until the table's rows of those give theirs.
    void setSelectedRow(std::optional<TrackedKeywordRow> row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Makes the details and fills them from the model and the selection, once.
    void ensureContent();
    QWidget* makeContent();
    QLayout* makeHeader(QWidget* content);
    QWidget* makeRankCard(QWidget* content);
    QWidget* makePopularityCard(QWidget* content);
    void connectModel();
    void load();
    void refreshContent();
    void refreshHeader();
    void refreshNotes();
    void refreshTiles();
    void refreshHistory();
    void refreshOpportunity();
    void refreshScoreCards();
    void refreshApple();
    // The parts rebuilt from the model's values, each in one go after the burst of a load's steps.
    enum class Part { tiles, opportunity, scoreCards, topApps, count };
    void schedule(std::initializer_list<Part> parts);
    void rebuildPending();
    void refreshTopApps();
    void saveNotes(const NotesEdit& edit);

    KeywordInspectorViewModel& model_;
    ApplePopularityHistoryModel& apple_;
    AppIconSource* icons_;
    ResearchSelection selection_;
    std::optional<std::string> loadedKey_;
    std::optional<TrackedKeywordRow> row_;
    std::bitset<std::size_t(Part::count)> pending_;
    QTimer holdPaint_;

    QStackedWidget* pages_;
    // The details, none until the first keyword is selected; every refresh of them waits for them.
    QWidget* content_ = nullptr;
    SelectableText* title_ = nullptr;
    palvenor::KitLabel* subtitle_ = nullptr;
    NotesField* notes_ = nullptr;
    QGridLayout* tiles_ = nullptr;
    palvenor::HazelSegmented* range_ = nullptr;
    PositionChartView* positionChart_ = nullptr;
    Card* opportunityCard_ = nullptr;
    Card* popularityCard_ = nullptr;
    Card* difficultyCard_ = nullptr;
    Card* topAppsCard_ = nullptr;
    PopularityHistoryView* popularityChart_ = nullptr;
};

}
