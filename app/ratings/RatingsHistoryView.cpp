/*
 * Lets the user pick how the ratings history is charted, and shows the result as a chart above a
 * table. Choices are written to the view model first, and its change signals then update the
 * controls, the storefront label and the chart. A new metric only redraws the loaded points,
 * whereas a new time frame or a return to all storefronts also emits reloadNeeded. The table
 * listens to the view model through its own table model, so this class never passes rows to it.
 */
#include "app/ratings/RatingsHistoryView.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "app/design/DesignKit.hpp"
#include "app/format/DisplayFormat.hpp"
#include "app/ratings/RatingsChart.hpp"
#include "app/ratings/RatingsHistoryTableModel.hpp"
#include "app/ratings/RatingsViewModel.hpp"
#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/HazelSegmented.hpp"
#include "kit/ui/KitLabel.hpp"
#include "kit/ui/PalvenorComponents.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr int kChartMinimumHeight = 240;

// The segmented control carries its options as QVariant, so each metric travels as its integer and
// is cast back in the label and selection callbacks.
QVariantList metricOptions() {
    QVariantList options;
    for (const auto metric : RatingsViewModel::kMetrics) options.push_back(static_cast<int>(metric));
    return options;
}

}

RatingsHistoryView::RatingsHistoryView(RatingsViewModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);

    metric_ = new HazelSegmented(
        metricOptions(),
        [](const QVariant& option) {
            return QString::fromStdString(
                RatingsViewModel::text(static_cast<RatingsViewModel::Metric>(option.toInt())));
        },
        this);
    metric_->setObjectName(QStringLiteral("ratingsMetric"));
    metric_->setAccessibleName(QStringLiteral("Metric"));
    metric_->setSelection(static_cast<int>(model_.metric()));
    auto* metricRow = new QHBoxLayout();
    metricRow->addStretch();
    metricRow->addWidget(metric_);
    metricRow->addStretch();
    column->addLayout(metricRow);
    // Creates timeframe_, storefront_ and showAll_, so it must run before showChartCountry() is
    // called at the end of the constructor.
    column->addWidget(timeframeRow());

    chartArea_ = new QStackedWidget(this);
    chartArea_->setMinimumHeight(kChartMinimumHeight);
    chart_ = new RatingsChart(chartArea_);
    chart_->setObjectName(QStringLiteral("ratingsChart"));
    // The chart is added first and the empty state second. showSeries() relies on these positions,
    // 0 and 1.
    chartArea_->addWidget(chart_);
    auto* empty = new PalvenorEmptyState(
        QStringLiteral("chart.line.uptrend.xyaxis"), QStringLiteral("History builds up daily"),
        QStringLiteral("Kestravo saves a ratings snapshot every day the app runs."), nullptr, chartArea_);
    empty->setObjectName(QStringLiteral("ratingsChartEmpty"));
    chartArea_->addWidget(empty);
    column->addWidget(chartArea_, 1);

    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("ratingsHistory"));
    table_->setAccessibleName(QStringLiteral("History"));
    // Lets Tab leave the table for the next control instead of walking through its cells.
    table_->setTabKeyNavigation(false);
    table_->setFrameShape(QFrame::NoFrame);
    table_->setAlternatingRowColors(true);
    table_->setShowGrid(false);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->setFont(rampFont(PalvenorType::Style::body, true));
    // Parented to the table, so the model is destroyed with it.
    table_->setModel(new RatingsHistoryTableModel(model_, table_));
    column->addWidget(table_, 1);

    connect(metric_, &HazelSegmented::selectionChanged, this, [this](const QVariant& option) {
        model_.setMetric(static_cast<RatingsViewModel::Metric>(option.toInt()));
    });
    // Covers metric changes made here as well as elsewhere. The points stay the same, but the
    // chart must be told again whether to plot averages or counts.
    connect(&model_, &RatingsViewModel::metricChanged, this, [this] {
        metric_->setSelection(static_cast<int>(model_.metric()));
        showSeries();
    });
    connect(&model_, &RatingsViewModel::chartPointsChanged, this, &RatingsHistoryView::showSeries);
    connect(&model_, &RatingsViewModel::chartCountryChanged, this, &RatingsHistoryView::showChartCountry);
    connect(&model_, &RatingsViewModel::timeframeChanged, this, [this] {
        // Without the blocker, a time frame set from outside would run the combo box's handler,
        // write the value back to the model and request another reload.
        const QSignalBlocker quiet(timeframe_);
        timeframe_->setCurrentIndex(static_cast<int>(model_.timeframe()));
    });
    // The signals connected above report later changes only, so the current state is shown once by
    // hand.
    showChartCountry();
    showSeries();
}

// Builds the row and stores the widgets that later updates need. The enum value of a time frame
// serves as its combo box index, so the enum's numbering and the order of kTimeframes must agree.
QWidget* RatingsHistoryView::timeframeRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new KitLabel(QStringLiteral("Time Frame"), rampFont(PalvenorType::Style::body),
                               Paint::system(SystemColor::label), row);
    layout->addWidget(label);
    timeframe_ = new QComboBox(row);
    timeframe_->setObjectName(QStringLiteral("ratingsTimeframe"));
    timeframe_->setAccessibleName(QStringLiteral("Time Frame"));
    for (const auto timeframe : RatingsViewModel::kTimeframes) {
        timeframe_->addItem(QString::fromStdString(RatingsViewModel::text(timeframe)));
    }
    timeframe_->setCurrentIndex(static_cast<int>(model_.timeframe()));
    label->setBuddy(timeframe_);
    layout->addWidget(timeframe_);
    layout->addStretch();
    storefront_ =
        new KitLabel(QString(), rampFont(PalvenorType::Style::body), Paint::system(SystemColor::secondaryLabel), row);
    storefront_->setObjectName(QStringLiteral("ratingsChartStorefront"));
    layout->addWidget(storefront_);
    showAll_ = new HazelCapsuleButton(
        QStringLiteral("Show all"),
        hazelCapsule(HazelCapsuleButtonStyle::Prominence::secondary, HazelCapsuleButtonStyle::Size::small), row);
    showAll_->setObjectName(QStringLiteral("ratingsShowAll"));
    layout->addWidget(showAll_);

    // Connected after the items and the initial index are set, because the first addItem() already
    // changes the current index and would otherwise request a reload during construction. The
    // handler stores the time frame before emitting, so whoever reloads reads the new one.
    connect(timeframe_, &QComboBox::currentIndexChanged, this, [this](int index) {
        model_.setTimeframe(RatingsViewModel::kTimeframes[index]);
        Q_EMIT reloadNeeded();
    });
    connect(showAll_, &QAbstractButton::clicked, this, [this] {
        // An empty country stands for all storefronts. It is set before the reload request for the
        // same reason as the time frame.
        model_.setChartCountry(std::nullopt);
        Q_EMIT reloadNeeded();
    });
    return row;
}

void RatingsHistoryView::showChartCountry() {
    const auto& country = model_.chartCountry();
    storefront_->setText(country ? QString::fromStdString(storefrontLabel(*country))
                                 : QStringLiteral("All storefronts"));
    // The button only makes sense while a single storefront is charted.
    showAll_->setVisible(country.has_value());
}

void RatingsHistoryView::showSeries() {
    const auto& points = model_.chartPoints();
    // The chart needs at least two points. With none or one, the empty state covers it, although
    // the table below still lists a single day.
    chartArea_->setCurrentIndex(points.size() > 1 ? 0 : 1);
    chart_->setPoints(points, model_.metric() == RatingsViewModel::Metric::average);
}

}
