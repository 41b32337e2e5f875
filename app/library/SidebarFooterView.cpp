/*
 * Lays out the bottom row of the sidebar and turns clicks, menu choices and a shortcut into
 * signals; it changes nothing in the library itself. The wide button and the key shortcut share
 * one signal, while the menu entries emit their own, with the chosen platform where one is needed.
 * A button class local to this code does its own painting to place a symbol beside the title.
 */
#include "app/library/SidebarFooterView.hpp"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QShortcut>

#include "app/design/DesignKit.hpp"
#include "kit/ui/ButtonMenu.hpp"
#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/HazelSurfaces.hpp"
#include "kit/ui/PalvenorButton.hpp"
#include "kit/ui/PalvenorSymbols.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

// Used for both the wide button and the icon button, so the two stay equally high in the row.
constexpr int kControlHeight = 32;

// The quiet kit button with a symbol before its title, stretched to the width it is given.
class SymbolTitleButton : public PalvenorButton {
public:
    SymbolTitleButton(const QString& symbol, const QString& title, QWidget* parent)
        : PalvenorButton(title, {PalvenorButtonStyle::Kind::quiet}, parent), symbol_(symbol) {
        // Expanding lets the layout stretch the button sideways, while the height stays fixed.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(kControlHeight);
    }

protected:
    // Replaces the base class painting altogether, so the fill, border, content and focus mark all
    // have to be drawn here. Colours come from currentLook, read anew on each paint.
    void paintEvent(QPaintEvent*) override {
        const HazelButtonLook look = currentLook();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF shape = rect();
        painter.fillPath(roundedPath(shape, cornerRadius()), look.fill);
        if (look.border) paintHairline(painter, shape, cornerRadius(), *look.border);
        const QFont font = rampFont(PalvenorType::Style::body);
        const QFontMetricsF metrics(font);
        // Symbol, gap and title are centred as one block. With a line height of 20 and a title 54
        // wide, the glyph is 16 and the block 16 + 6 + 54 = 76; in a button 200 wide it starts at
        // 100 - 38 = 62 and the title at 84.
        const double glyph = metrics.height() * 0.8;
        const double width = glyph + 6 + metrics.horizontalAdvance(text());
        const double left = shape.center().x() - width / 2;
        PalvenorSymbols::paint(painter, symbol_, QRectF(left, shape.center().y() - glyph / 2, glyph, glyph),
                               look.foreground);
        painter.setFont(font);
        painter.setPen(look.foreground);
        painter.drawText(QRectF(left + glyph + 6, shape.top(), width - glyph - 6, shape.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
        // Painted last, so that nothing drawn above covers it.
        paintKeyboardFocus(painter);
    }

private:
    QString symbol_;
};

}

SidebarFooterView::SidebarFooterView(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(8);

    add_ = new SymbolTitleButton(QStringLiteral("plus"), QStringLiteral("Add App"), this);
    add_->setObjectName(QStringLiteral("sidebarAddApp"));
    add_->setToolTip(plainToolTip(QStringLiteral("Add an app by App Store link (Ctrl+Shift+N)")));
    // The stretch factor gives this button the width that the icon button leaves over.
    row->addWidget(add_, 1);
    auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+N")), this);
    shortcut->setContext(Qt::WindowShortcut);

    more_ = new HazelIconButton(QStringLiteral("ellipsis"), QStringLiteral("More library actions"),
                                hazelIcon(kControlHeight, 9, true), this);
    more_->setObjectName(QStringLiteral("sidebarMore"));
    more_->setToolTip(plainToolTip(QStringLiteral("More: temporary apps, folders")));
    row->addWidget(more_);

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("sidebarMoreMenu"));
    // The key in brackets is part of the title only; the action itself has no shortcut set.
    menu_->addAction(QStringLiteral("Search the App Store\u2026 (Ctrl+U)"), this,
                     &SidebarFooterView::appSearchRequested);
    menu_->addSeparator();
    QMenu* temporary = menu_->addMenu(QStringLiteral("New Temporary App"));
    for (const auto platform : {StorePlatform::iphone, StorePlatform::ipad, StorePlatform::mac}) {
        // A string_view need not end in a null character, so its length is passed along in the
        // conversion.
        const std::string_view title = label(platform);
        // The platform is captured by value because the loop variable is gone when the action is
        // triggered.
        temporary->addAction(QString::fromUtf8(title.data(), qsizetype(title.size())), this,
                             [this, platform] { Q_EMIT newTemporaryAppRequested(platform); });
    }
    menu_->addAction(QStringLiteral("New Folder"), this, &SidebarFooterView::newFolderRequested);

    connect(add_, &QAbstractButton::clicked, this, &SidebarFooterView::addAppRequested);
    connect(shortcut, &QShortcut::activated, this, &SidebarFooterView::addAppRequested);
    setButtonMenu(more_, menu_);
}

}
