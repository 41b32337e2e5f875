/*
 * Switches a stack between two pages: a row with spinner, count and Stop while discovery runs, and
 * the button that starts a scan otherwise. Starting goes to the screen model and stopping to its
 * discovery model; neither click changes the page itself. The page follows the discovery model's
 * progress signal, which showProgress turns into a text and a current page. The constructor builds
 * both pages before it first calls showProgress, which needs them.
 */
#include "app/keywords/ScanControlView.hpp"

#include <QHBoxLayout>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>

#include "app/design/BusySpinner.hpp"
#include "app/design/DesignKit.hpp"
#include "app/design/SheetDialog.hpp"
#include "app/keywords/KeywordScreenModel.hpp"
#include "app/keywords/DiscoveryViewModel.hpp"
#include "app/context/AppContext.hpp"
#include "kit/ui/KitLabel.hpp"
#include "kit/ui/PalvenorSymbols.hpp"

namespace kestravo {

using namespace palvenor;

// The two-argument arg fills both places in one pass. QString::number writes plain digits, so 1200
// of 3000 reads "Scanning 1200/3000" with no group separators.
QString ScanControlView::scanningText(std::int64_t checked, std::int64_t total) {
    return QStringLiteral("Scanning %1/%2").arg(QString::number(checked), QString::number(total));
}

ScanControlView::ScanControlView(KeywordScreenModel& screen, QWidget* parent)
    : QWidget(parent), screen_(screen), stack_(new QStackedWidget(this)) {
    setObjectName(QStringLiteral("suggestionsScanControl"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(stack_);
    DiscoveryViewModel& discovery = screen_.discovery();

    running_ = new QWidget(stack_);
    running_->setObjectName(QStringLiteral("suggestionsScanning"));
    auto* row = new QHBoxLayout(running_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addStretch();
    row->addWidget(new BusySpinner(14, running_));
    scanning_ = new KitLabel(QString(), rampFont(PalvenorType::Style::footnote, true),
                             Paint::system(SystemColor::label), running_);
    scanning_->setObjectName(QStringLiteral("suggestionsScanText"));
    row->addWidget(scanning_);
    auto* stop = capsuleButton(QStringLiteral("Stop"), HazelCapsuleButtonStyle::Prominence::secondary, std::nullopt,
                               "suggestionsStop", running_);
    connect(stop, &QAbstractButton::clicked, &discovery, &DiscoveryViewModel::cancel);
    row->addWidget(stop);
    row->addStretch();
    stack_->addWidget(running_);

    findMore_ = new QToolButton(stack_);
    findMore_->setObjectName(QStringLiteral("suggestionsFindMore"));
    findMore_->setText(QStringLiteral("Find More"));
    findMore_->setIcon(QIcon(PalvenorSymbols::pixmap(
        QStringLiteral("magnifyingglass"), 16, systemColor(SystemColor::label, KitEnvironment::of(this).dark()))));
    findMore_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    findMore_->setPopupMode(QToolButton::MenuButtonPopup);
    findMore_->setToolTip(kFindMoreHelp);
    findMore_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* menu = new QMenu(findMore_);
    // The limit is captured by value because it is a parameter of this helper, gone by the time
    // the action triggers.
    const auto scanItem = [this, menu](const QString& title, const char* name, std::int64_t limit) {
        auto* action = menu->addAction(title, this, [this, limit] { screen_.runDiscovery(limit); });
        action->setObjectName(QString::fromLatin1(name));
    };
    // The counts and minutes in these titles are literal text, not built from the limits passed
    // with them, so a changed limit needs its title changed too.
    scanItem(QStringLiteral("Find More (80 keywords, about 4 min)"), "suggestionsFindMore80",
             KeywordScreenModel::kFindMoreLimit);
    scanItem(QStringLiteral("Deep Scan (300 keywords, about 15 min)"), "suggestionsDeepScan",
             KeywordScreenModel::kDeepScanLimit);
    findMore_->setMenu(menu);
    // A press on the button's main part starts the shorter scan at once; the arrow part opens the
    // menu instead.
    connect(findMore_, &QToolButton::clicked, this,
            [this] { screen_.runDiscovery(KeywordScreenModel::kFindMoreLimit); });
    stack_->addWidget(findMore_);

    connect(&discovery, &DiscoveryViewModel::progressChanged, this, &ScanControlView::showProgress);
    // Sets the first page without waiting for a signal, since a scan may already be running when
    // the view is built.
    showProgress();
}

void ScanControlView::showProgress() {
    const auto& progress = screen_.discovery().progress();
    // No progress at all counts as not running. The text below is written just in the running
    // case, because progress may be empty otherwise and must not be dereferenced.
    const bool running = progress && progress->isRunning;
    if (running) scanning_->setText(scanningText(progress->checked, progress->total));
    stack_->setCurrentWidget(running ? running_ : static_cast<QWidget*>(findMore_));
}

}
