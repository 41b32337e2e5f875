#include "app/library/AppSearchResultCell.hpp"

#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include "app/design/AppIconView.hpp"
#include "app/design/Chip.hpp"
#include "app/design/DesignKit.hpp"
#include "app/design/SymbolView.hpp"
#include "app/format/AppSearchText.hpp"
#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/KitLabel.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr double kActionSize = 28;

// The name as escaped rich text, its marked stretches on a faint yellow: the name is outside
// text, so nothing in it may act as markup.
QString markedName(const QString& name, const QString& query, const KitEnvironment& environment) {
    const QColor mark = systemColor(SystemColor::yellow, environment.dark());
    const QString open = QStringLiteral("<span style=\"background-color: rgba(%1, %2, %3, 0.35)\">")
                             .arg(mark.red())
                             .arg(mark.green())
                             .arg(mark.blue());
    auto ranges = queryHighlights(name, query);
    std::vector<bool> marked(static_cast<std::size_t>(name.size()), false);
    for (const auto& range : ranges) {
        for (qsizetype i = range.start; i < range.start + range.length; ++i) marked[static_cast<std::size_t>(i)] = true;
    }
    QString html;
    qsizetype at = 0;
    while (at < name.size()) {
        qsizetype end = at;
        while (end < name.size() && marked[static_cast<std::size_t>(end)] == marked[static_cast<std::size_t>(at)])
            ++end;
        const QString piece = name.mid(at, end - at).toHtmlEscaped();
        html += marked[static_cast<std::size_t>(at)] ? open + piece + QStringLiteral("</span>") : piece;
        at = end;
    }
    return html;
}

HazelIconButton* actionButton(const QString& symbol, const QString& label, const char* name, QWidget* parent) {
    auto* button = new HazelIconButton(symbol, label, hazelIcon(kActionSize), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(plainToolTip(label));
    return button;
}

KitLabel* line(const QString& text, PalvenorType::Style style, QWidget* parent) {
    auto* label = new KitLabel(text, rampFont(style), Paint::system(SystemColor::secondaryLabel), parent);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

}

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
    auto* title = new QLabel(this);
    title->setObjectName(QStringLiteral("appSearchName"));
    title->setTextFormat(Qt::RichText);
    title->setTextInteractionFlags(Qt::NoTextInteraction);
    title->setFont(rampFont(PalvenorType::Style::headline));
    title->setAccessibleName(name);
    nameLine->addWidget(title, 1);
    title_ = title;
    query_ = query;
    refreshName();
    texts->addLayout(nameLine);
    texts->addWidget(line(developerLine(app_), PalvenorType::Style::callout, this));
    auto* figures = new QHBoxLayout();
    figures->setSpacing(12);
    figures->addWidget(line(ratingCountText(app_.ratingCount), PalvenorType::Style::footnote, this));
    figures->addWidget(line(averageRatingText(app_.averageRating), PalvenorType::Style::footnote, this));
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
    if (alreadyAdded) {
        auto* added = new SymbolView(QStringLiteral("checkmark.circle.fill"), kActionSize,
                                     Paint::system(SystemColor::green), this);
        added->setObjectName(QStringLiteral("appSearchAdded"));
        setHelp(added, QStringLiteral("Already added"));
        actions->addWidget(added);
    } else {
        auto* addButton =
            actionButton(QStringLiteral("plus.circle"), QStringLiteral("Add this app"), "appSearchAdd", this);
        auto* menu = new QMenu(addButton);
        menu->setObjectName(QStringLiteral("appSearchAddMenu"));
        connect(menu->addAction(QStringLiteral("Add as My App")), &QAction::triggered, this,
                [this] { Q_EMIT add(app_, true); });
        connect(menu->addAction(QStringLiteral("Add as Competitor")), &QAction::triggered, this,
                [this] { Q_EMIT add(app_, false); });
        connect(addButton, &QAbstractButton::clicked, menu,
                [addButton, menu] { menu->popup(addButton->mapToGlobal(QPoint(0, addButton->height()))); });
        actions->addWidget(addButton);
    }
    row->addLayout(actions);
    row->setAlignment(actions, Qt::AlignTop);

    connect(keywords, &QAbstractButton::clicked, this, [this] { Q_EMIT showKeywords(app_); });
    connect(open, &QAbstractButton::clicked, this, [this] { Q_EMIT openInAppStore(app_); });
}

void AppSearchResultCell::setQuery(const QString& query) {
    if (query == query_) return;
    query_ = query;
    refreshName();
}

void AppSearchResultCell::refreshName() {
    title_->setText(markedName(QString::fromStdString(app_.name), query_, KitEnvironment::of(this)));
}

bool AppSearchResultCell::event(QEvent* event) {
    if (takesEnvironmentAgain(event)) refreshName();
    return QWidget::event(event);
}

}
