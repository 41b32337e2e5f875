#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

namespace kestravo {

class AppIconSource;
class SidebarListView;

// Draws the sidebar's rows: section headers (tinted with the accent while the list's drag is
// over them), app rows with their icon, name and second line, and a folder's placeholder.
class SidebarRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // Without an icon source apps show the placeholder icon.
    SidebarRowDelegate(SidebarListView& list, AppIconSource* icons);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintHeader(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintApp(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintPlaceholder(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    SidebarListView& list_;
    QPointer<AppIconSource> icons_;
};

}
