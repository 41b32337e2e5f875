/*
 * Builds one row of App Store search results and turns its clicks into signals. The constructor
 * copies the app out of the result and lays out icon, texts and action buttons once, so rank,
 * figures and the added state stay as they were at that moment. The name is painted by a small
 * widget of its own that holds the marked ranges; setQuery works these out again from the stored
 * name, so a changed query repaints the name without rebuilding the row. Nothing is added or
 * opened here: a button or menu entry emits a signal with the stored app, and the receiver does
 * the work.
 */
#include "app/library/AppSearchResultCell.hpp"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

#include "app/design/AppIconView.hpp"
#include "app/design/Chip.hpp"
#include "app/design/DesignKit.hpp"
#include "app/design/SymbolView.hpp"
#include "app/format/AppSearchText.hpp"
#include "kit/ui/ButtonMenu.hpp"
#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/KitLabel.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

// Shared by the action buttons and the added checkmark, so both are asked for in the same size.
constexpr double kActionSize = 28;

// The same label goes to the button and to its tooltip, so the two cannot drift apart. The object
// name is read as Latin-1.
HazelIconButton* actionButton(const QString& symbol, const QString& label, const char* name, QWidget* parent) {
    auto* button = new HazelIconButton(symbol, label, hazelIcon(kActionSize), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(plainToolTip(label));
    return button;
}

// Makes the secondary texts under the name. Without text interaction the label offers no selection
// of its text.
KitLabel* line(const QString& text, PalvenorType::Style style, QWidget* parent) {
    auto* label = new KitLabel(text, rampFont(style), Paint::system(SystemColor::secondaryLabel), parent);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

}

// The name as plain text with the query's words on a faint yellow, laid out without markup:
// the name is outside text.
class MarkedName : public QWidget {
public:
    MarkedName(const QString& name, QWidget* parent) : QWidget(parent), name_(name) {
        setFont(rampFont(PalvenorType::Style::headline));
        setAccessibleName(name);
        // Ignored width keeps a long name from widening the row: the layout disregards the hint's
        // width and gives the name what is left. Fixed height pins it to the one text line that
        // sizeHint reports.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    void setMarks(std::vector<TextRange> marks) {
        // Equal marks cause no repaint, so setting the query again costs little when the same
        // words match.
        if (marks == marks_) return;
        marks_ = std::move(marks);
        update();
    }
    const std::vector<TextRange>& marks() const { return marks_; }

    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(name_), metrics.height()};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const KitEnvironment environment = KitEnvironment::of(this);
        // The colours are looked up at paint time from the widget's environment, so a switch
        // between light and dark shows with the next repaint.
        QColor mark = systemColor(SystemColor::yellow, environment.dark());
        mark.setAlphaF(0.35);
        QList<QTextLayout::FormatRange> formats;
        for (const TextRange& range : marks_) {
            QTextLayout::FormatRange format;
            // The format counts in UTF-16 units of the text laid out below, so the marks must have
            // been computed for this same name. setQuery does so by converting the stored app name
            // in the same way as the constructor.
            format.start = static_cast<int>(range.start);
            format.length = static_cast<int>(range.length);
            format.format.setBackground(mark);
            formats.append(format);
        }
        QTextLayout layout(name_, font());
        layout.setFormats(formats);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1e6); // one line; what does not fit is cut
        layout.endLayout();
        QPainter painter(this);
        // The line is laid out far wider than the widget, so the clip bounds it: a name that runs
        // past the right edge is cut there without an ellipsis.
        painter.setClipRect(rect());
        painter.setPen(systemColor(SystemColor::label, environment.dark()));
        layout.draw(&painter, QPointF(0, (height() - line.height()) / 2));
    }

private:
    QString name_;
    std::vector<TextRange> marks_;
};

AppSearchResultCell::AppSearchResultCell(const AppSearchViewModel::Result& result, const QString& query,
                                         bool alreadyAdded, AppIconSource* icons, QWidget* parent)
    : QWidget(parent), app_(result.app) {
    const QString name = QString::fromStdString(app_.name);
    setAccessibleName(name);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 6, 16, 6);
    row->setSpacing(12);
    row->addWidget(new AppIconView(app_.iconURL ? std::optional(QString::fromStdString(*app_.iconURL)) : std::nullopt,
                                   52, icons, this),
                   0, Qt::AlignTop);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(3);
    auto* nameLine = new QHBoxLayout();
    nameLine->setSpacing(6);
    auto* rank = new Chip(QString::number(result.rank), Paint::system(SystemColor::secondaryLabel), this);
    rank->setObjectName(QStringLiteral("appSearchRank"));
    rank->setAccessibleName(QStringLiteral("Rank ") + QString::number(result.rank));
    nameLine->addWidget(rank);
    title_ = new MarkedName(name, this);
    title_->setObjectName(QStringLiteral("appSearchName"));
    nameLine->addWidget(title_, 1);
    // Has to follow the creation of title_, because setQuery writes the first marks into it.
    setQuery(query);
    texts->addLayout(nameLine);
    texts->addWidget(line(developerLine(app_), PalvenorType::Style::callout, this));
    auto* figures = new QHBoxLayout();
    figures->setSpacing(12);
    figures->addWidget(line(ratingCountText(app_.ratingCount), PalvenorType::Style::footnote, this));
    figures->addWidget(line(averageRatingText(app_.averageRating), PalvenorType::Style::footnote, this));
    // An app without a release date gets no label here, so the other two figures stand alone
    // rather than beside an empty one.
    if (app_.releaseDate)
        figures->addWidget(line(releasedText(*app_.releaseDate), PalvenorType::Style::footnote, this));
    figures->addStretch(1);
    texts->addLayout(figures);
    row->addLayout(texts, 1);
    row->addSpacing(8);

    auto* actions = new QHBoxLayout();
    actions->setContentsMargins(0, 10, 0, 0);
    actions->setSpacing(8);
    auto* keywords =
        actionButton(QStringLiteral("eye"), QStringLiteral("Keywords this app ranks for"), "appSearchKeywords", this);
    actions->addWidget(keywords);
    auto* open = actionButton(QStringLiteral("arrow.up.forward.square"), QStringLiteral("Open in the App Store"),
                              "appSearchOpen", this);
    actions->addWidget(open);
    // Decided once, at construction. The cell has no way to swap the add button for the checkmark
    // later, so an app added meanwhile needs a new cell to show it.
    if (alreadyAdded) {
        auto* added = new SymbolView(QStringLiteral("checkmark.circle.fill"), kActionSize,
                                     Paint::system(SystemColor::green), this);
        added->setObjectName(QStringLiteral("appSearchAdded"));
        setHelp(added, QStringLiteral("Already added"));
        actions->addWidget(added);
    } else {
        auto* addButton =
            actionButton(QStringLiteral("plus.circle"), QStringLiteral("Add this app"), "appSearchAdd", this);
        // The button owns the menu, so both go when the cell goes.
        auto* menu = new QMenu(addButton);
        menu->setObjectName(QStringLiteral("appSearchAddMenu"));
        // The two entries differ in the flag they emit: true for the user's own app, false for a
        // competitor.
        connect(menu->addAction(QStringLiteral("Add as My App")), &QAction::triggered, this,
                [this] { Q_EMIT add(app_, true); });
        connect(menu->addAction(QStringLiteral("Add as Competitor")), &QAction::triggered, this,
                [this] { Q_EMIT add(app_, false); });
        setButtonMenu(addButton, menu);
        actions->addWidget(addButton);
    }
    row->addLayout(actions);
    row->setAlignment(actions, Qt::AlignTop);

    // The signals hand out app_ by reference. It lives as long as the cell, so a receiver that
    // needs the app beyond that keeps a copy.
    connect(keywords, &QAbstractButton::clicked, this, [this] { Q_EMIT showKeywords(app_); });
    connect(open, &QAbstractButton::clicked, this, [this] { Q_EMIT openInAppStore(app_); });
}

void AppSearchResultCell::setQuery(const QString& query) {
    title_->setMarks(queryHighlights(QString::fromStdString(app_.name), query));
}

// Returns a copy, so the caller's list stays as it is when a later query changes the marks.
std::vector<TextRange> AppSearchResultCell::nameMarks() const { return title_->marks(); }

}
