#pragma once

// Draws the keyword table's cells with the design kit's and the keyword cells' looks, and gives
// each cell its help text.

#include "app/design/RowDelegate.hpp"

#include <functional>
#include <optional>

#include "models/AppID.hpp"

namespace kestravo {

class AppIconSource;

class KeywordTableDelegate : public RowDelegate {
    Q_OBJECT

public:
    struct Context {
        // The app ringed in the apps column.
        std::function<std::optional<AppID>()> highlightedApp;
    };

    KeywordTableDelegate(Context context, AppIconSource* icons, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // What a cell of one line of text (Notes, Last) draws in its rectangle: its text, elided where
    // it cannot fit.
    static QString lineText(const QModelIndex& index, const QRect& cell);

private:
    Context context_;
    AppIconSource* icons_;
};

}
