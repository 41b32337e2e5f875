/*
 * Creates the panel's widgets once and from then on changes them in a single method, refresh,
 * which reads the model afresh. It runs at the end of construction, after a country change and on
 * three of the model's signals. The idle controls and the running group sit in the same row and
 * take turns being visible. Starting a job is left to whoever handles the panel's two signals,
 * while Stop goes straight to the model. The model is held by reference and must outlive the
 * panel.
 */
#include "app/research/ExplorerBuildPanelView.hpp"

#include <QHBoxLayout>
#include <QLocale>
#include <QProgressBar>
#include <QVBoxLayout>

#include "app/design/DesignKit.hpp"
#include "app/format/ExplorerText.hpp"
#include "app/research/ExplorerViewModel.hpp"
#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/KitLabel.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

// Gives the three buttons of the panel one look. The parent matters: Stop is created inside the
// running group and so disappears with it.
HazelCapsuleButton* button(const QString& title, const char* name, QWidget* parent) {
    auto* button = new HazelCapsuleButton(
        title, hazelCapsule(HazelCapsuleButtonStyle::Prominence::secondary, HazelCapsuleButtonStyle::Size::regular),
        parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

}

ExplorerBuildPanelView::ExplorerBuildPanelView(ExplorerViewModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("explorerBuildPanel"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 12, 20, 12);
    row->setSpacing(14);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(3);
    title_ = new KitLabel(QString(), rampFont(PalvenorType::Style::headline), Paint::system(SystemColor::label), this);
    title_->setObjectName(QStringLiteral("explorerCorpusTitle"));
    counts_ = new KitLabel(QString(), rampFont(PalvenorType::Style::footnote),
                           Paint::system(SystemColor::secondaryLabel), this);
    counts_->setObjectName(QStringLiteral("explorerCorpusCounts"));
    languages_ = new KitLabel(QString(), rampFont(PalvenorType::Style::footnote),
                              Paint::system(SystemColor::tertiaryLabel), this);
    languages_->setToolTip(plainToolTip(
        QStringLiteral("Keywords in these languages count in this store too. Filter by script to find them.")));
    for (auto* label : {title_, counts_, languages_}) texts->addWidget(label);
    // The stretch gives the texts the spare width and keeps the job controls at the right edge in
    // both states.
    row->addLayout(texts, 1);

    lastMessage_ = new KitLabel(QString(), rampFont(PalvenorType::Style::footnote),
                                Paint::system(SystemColor::secondaryLabel), this);
    lastMessage_->setObjectName(QStringLiteral("explorerJobMessage"));
    row->addWidget(lastMessage_);
    sync_ = button(QStringLiteral("Sync Apple Top Terms"), "explorerSync", this);
    row->addWidget(sync_);
    crawl_ = button(QStringLiteral("Crawl Autocomplete"), "explorerCrawl", this);
    crawl_->setToolTip(
        plainToolTip(QStringLiteral(u"Collect what people type into App Store search in this store, a\u2013z and "
                                    u"deeper. About 10 minutes per run; run again to go further.")));
    row->addWidget(crawl_);

    // One container for the bar, the job line and Stop, so a single setVisible switches all three.
    running_ = new QWidget(this);
    auto* runningRow = new QHBoxLayout(running_);
    runningRow->setContentsMargins(0, 0, 0, 0);
    runningRow->setSpacing(14);
    auto* runningColumn = new QVBoxLayout();
    runningColumn->setSpacing(3);
    progress_ = new QProgressBar(running_);
    progress_->setObjectName(QStringLiteral("explorerJobProgress"));
    progress_->setTextVisible(false);
    progress_->setFixedSize(180, 6);
    runningColumn->addWidget(progress_, 0, Qt::AlignRight);
    jobLine_ = new KitLabel(QString(), rampFont(PalvenorType::Style::footnote, true),
                            Paint::system(SystemColor::secondaryLabel), running_);
    jobLine_->setObjectName(QStringLiteral("explorerJobLine"));
    runningColumn->addWidget(jobLine_, 0, Qt::AlignRight);
    runningRow->addLayout(runningColumn);
    auto* stop = button(QStringLiteral("Stop"), "explorerJobStop", running_);
    runningRow->addWidget(stop);
    row->addWidget(running_);

    connect(sync_, &QAbstractButton::clicked, this, &ExplorerBuildPanelView::syncRequested);
    connect(crawl_, &QAbstractButton::clicked, this, &ExplorerBuildPanelView::crawlRequested);
    connect(stop, &QAbstractButton::clicked, &model_, &ExplorerViewModel::stopJob);
    // The list compiles because the three signals have the same member function type. A signal
    // with other parameters needs its own connect.
    for (auto signal :
         {&ExplorerViewModel::countsChanged, &ExplorerViewModel::jobChanged, &ExplorerViewModel::appleDataChanged}) {
        connect(&model_, signal, this, &ExplorerBuildPanelView::refresh);
    }
    // The labels were created empty; this fills them and hides the controls that don't fit the
    // current state.
    refresh();
}

// The country affects the title and the languages line. The counts come from the model as they
// are, so the model has to be set to the same store separately.
void ExplorerBuildPanelView::setCountry(const std::string& country) {
    country_ = country;
    refresh();
}

void ExplorerBuildPanelView::refresh() {
    const QLocale locale;
    const auto& counts = model_.counts();
    title_->setText(QString::fromStdString(corpusTitle(counts.total(), country_, locale)));
    counts_->setText(
        QString::fromStdString(corpusCountsLine(counts.apple, counts.autocomplete, model_.totalAllStores(), locale)));
    languages_->setText(QString::fromStdString(indexedLanguagesLine(country_)));

    const auto& job = model_.job();
    // Gives three states: no job shows the buttons alone, a running job shows the running group
    // alone, and an ended job shows the buttons with its last message.
    const bool running = job && job->isRunning;
    running_->setVisible(running);
    sync_->setVisible(!running);
    crawl_->setVisible(!running);
    lastMessage_->setVisible(!running && job);
    if (job) {
        lastMessage_->setText(QString::fromStdString(job->message));
        // A range of 0 to 0 would turn the bar into Qt's busy indicator, so a total of 0 counts as
        // 1 and the bar stands empty at 0 of 1.
        progress_->setRange(0, int(std::max<std::int64_t>(job->total, 1)));
        // QProgressBar ignores values outside its range, so done is capped: with a total of 40 and
        // 55 done, the bar is set to 40 and looks full instead of staying at its old value. The
        // range has to be set first for the same reason.
        progress_->setValue(int(std::min(job->done, std::max<std::int64_t>(job->total, 1))));
        jobLine_->setText(QString::fromStdString(jobLine(*job, locale)));
    }
    // Either source is enough to sync. The tooltip is chosen from the same two flags, so it
    // changes along with the enabled state.
    const bool canSync = model_.hasAppleAds() || model_.hasDataFeed();
    sync_->setEnabled(canSync);
    sync_->setToolTip(
        plainToolTip(QString::fromStdString(syncTopTermsHelp(model_.hasAppleAds(), model_.hasDataFeed()))));
}

}
