#pragma once

// The keyword table: the visible rows with their columns, multiple selection that the screen
// follows, the overlay for an empty filtered result, the row menu and the Delete command.

#include <QPointer>
#include <QTableView>

#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "app/keywords/KeywordColumnFit.hpp"
#include "app/keywords/KeywordSort.hpp"

namespace kestravo {

class AppIconSource;
class KeywordScreenModel;
struct KeywordRowMenu;

class KeywordTableView : public QTableView {
    Q_OBJECT

public:
    // Which row actions have a sheet to open; the others are offered disabled.
    struct Actions {
        bool picker = false;
        bool copyToStore = false;
    };

    KeywordTableView(KeywordScreenModel& screen, AppIconSource* icons, Actions actions, QWidget* parent = nullptr);

    // The menu for the rows of these keyword ids, or none when the table shows none of them.
    QMenu* makeRowMenu(const std::set<std::int64_t>& keywordIds, QWidget* parent);
    // The ids a right click at a table row acts on: the whole selection when the row is selected.
    std::set<std::int64_t> menuTarget(int row) const;
    // The overlay's text now, empty when there is none.
    QString overlayText() const;
    // Every column at its ideal width beside the vertical scroll bar.
    static int idealWidth();
    // The narrowest a column is drawn: its content's minimum, or its header's title if wider.
    int minimumColumnWidth(KeywordColumn column) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void followSelection();
    // The rows on screen say their times again from the clock.
    void followClock();
    void showRowMenu(const QPoint& position);
    void copyText(const std::string& text);
    // Fits the columns to the viewport's width (see fitColumnWidths); Notes is the one that stretches.
    void fitColumns();
    void keepUserWidth(int column, int width);
    // The title's width in the header, with the sort indicator's room in the sorted column.
    int headerWidth(int column) const;

    KeywordScreenModel& screen_;
    Actions actions_;
    // The widths the user dragged columns to, 0 for those the fit sizes; they hold until the
    // view goes, and the other columns make room around them.
    std::array<int, kKeywordColumnCount> userWidths_{};
    bool fitting_ = false;
};

}
