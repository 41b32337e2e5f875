#pragma once

// The keyword table: the visible rows with their columns, multiple selection that the screen
// follows, the overlay for an empty filtered result, the row menu and the Delete command.

#include <QPointer>
#include <QTableView>

#include <cstdint>
#include <set>
#include <string>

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void followSelection();
    void showRowMenu(const QPoint& position);
    void copyText(const std::string& text);

    KeywordScreenModel& screen_;
    Actions actions_;
};

}
