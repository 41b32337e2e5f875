/*
 * Lays out the main window as three columns (sidebar, detail, inspector) under a toolbar and
 * menus, and keeps them in step with the environment and the window model. Nothing here opens a
 * sheet directly from a click: a control changes a flag or request in the environment, its change
 * signal arrives here, and the window then opens or closes the sheet. A sheet that finishes clears
 * its own flag or request the same way. The middle column shows either the selected app's section
 * or the welcome screen, swapped inside a `ScreenHost` so that the surrounding layout stays put.
 */
#include "app/shell/MainWindow.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

#include "app/design/DesignKit.hpp"
#include "app/design/InlineBanner.hpp"
#include "kit/ui/PalvenorWindowKeys.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "app/shell/MainToolbarView.hpp"
#include "app/shell/MainWindowModel.hpp"
#include "app/shell/HostedScreensView.hpp"
#include "app/shell/HostedSheetsView.hpp"
#include "app/shell/WelcomeView.hpp"
#include "kit/ui/PalvenorAboutView.hpp"
#include "kit/ui/PalvenorThemedViews.hpp"
#include "kit/ui/PalvenorAccessibleRole.hpp"
#include "kit/ui/PalvenorCommands.hpp"
#include "kit/ui/UpdateCommands.hpp"

namespace kestravo {

namespace {

QString qtext(const std::string& text) { return QString::fromStdString(text); }

}

// Fills its place with one screen. A change of the screen's size hints (a label taking new text)
// stays inside: the screen is fitted again, and the window is not laid out anew for it.
class MainWindow::ScreenHost : public QWidget {
public:
    // The screen must not be null: the size hints and the resize handler use it without a check.
    ScreenHost(QWidget* screen, QWidget* parent) : QWidget(parent) { host(screen); }

    QWidget* hosted() const { return screen_; }
    // The screen before goes once its events are done; it is hidden at once, so that it stops its
    // work before the next one starts.
    void host(QWidget* screen) {
        if (screen_) {
            screen_->hide();
            screen_->deleteLater();
        }
        screen_ = screen;
        // Makes the host the owner. Changing a widget's parent also hides it, hence the `show()`
        // below.
        screen_->setParent(this);
        screen_->setGeometry(rect());
        screen_->show();
        takeTabPlace();
    }
    QSize sizeHint() const override { return screen_->sizeHint(); }
    QSize minimumSizeHint() const override { return screen_->minimumSizeHint(); }

protected:
    // The host has no layout, so it must pass each new size on to the screen by hand.
    void resizeEvent(QResizeEvent*) override { screen_->setGeometry(rect()); }
    bool event(QEvent* event) override {
        if (event->type() != QEvent::LayoutRequest) return QWidget::event(event);
        screen_->setGeometry(rect());
        return true;
    }

private:
    // A screen made after the columns beside it joins the end of the window's tab order; Tab
    // follows the columns from left to right, so its controls move to where the host stands.
    void takeTabPlace() {
        // Looks backwards for the nearest widget that Tab can reach, which the screen's controls
        // are to follow. Coming round to the host again means there is none, and the order is left
        // alone.
        QWidget* anchor = previousInFocusChain();
        while (anchor != this && (anchor->focusPolicy() & Qt::TabFocus) != Qt::TabFocus) {
            anchor = anchor->previousInFocusChain();
        }
        if (anchor == this) return;
        // Gathered before anything moves, because `setTabOrder()` rewires the very chain this loop
        // walks.
        QList<QWidget*> controls;
        for (QWidget* widget = nextInFocusChain(); widget != this; widget = widget->nextInFocusChain()) {
            // A widget with a focus proxy hands the focus on, so it gets no place of its own.
            if (isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
                !widget->focusProxy()) {
                controls.append(widget);
            }
        }
        // Each control becomes the anchor for the next, which keeps their order: with anchor S and
        // controls A and B, the calls are (S, A) and (A, B), giving S, A, B.
        for (QWidget* control : controls) {
            setTabOrder(anchor, control);
            anchor = control;
        }
    }

    QWidget* screen_ = nullptr;
};

// A sheet the window presents while an environment flag is set.
struct MainWindow::SheetFlag {
    // Pointers to members let one function, `presentSheet()`, serve all the flags: it reads the
    // flag, lowers it, and builds the dialog, while the constructor connects the change signal.
    bool (AppEnvironment::*isSet)() const;
    void (AppEnvironment::*set)(bool);
    void (AppEnvironment::*changed)();
    QDialog* (*make)(AppEnvironment&, QWidget*);
};

MainWindow::MainWindow(AppEnvironment& env, std::function<void()> openSettings, QWidget* parent)
    : QMainWindow(parent), env_(env), model_(new MainWindowModel(env, this)) {
    setObjectName(QStringLiteral("mainWindow"));
    const QSize first = firstSize(screen()->availableGeometry().size());
    resize(first);
    setMinimumSize(kMinimumSize);
    applyAppAccent(this);
    buildMenus(std::move(openSettings));

    toolbar_ = new MainToolbarView(env_, *model_, this);
    addToolBar(Qt::TopToolBarArea, toolbar_);

    split_ = new QSplitter(Qt::Horizontal, this);
    split_->setObjectName(QStringLiteral("mainSplit"));
    split_->setChildrenCollapsible(false);
    auto* sidebar = new ScreenHost(HostedScreens::makeSidebar(env_, nullptr), split_);
    sidebar->setMinimumWidth(kSidebarMinimum);
    sidebar->setMaximumWidth(kSidebarMaximum);
    split_->addWidget(sidebar);
    split_->addWidget(buildDetail());
    inspector_ = new ScreenHost(HostedScreens::makeInspector(env_, nullptr), split_);
    inspector_->setMinimumWidth(kInspectorMinimum);
    inspector_->setMaximumWidth(kInspectorMaximum);
    split_->addWidget(inspector_);
    // Index 1 is the detail column, so it takes the width the window gains. `refreshInspector()`
    // relies on the same index, so the order of the `addWidget()` calls matters.
    split_->setStretchFactor(1, 1);
    split_->setSizes({kSidebarIdeal, first.width() - kSidebarIdeal - kInspectorIdeal, kInspectorIdeal});
    setCentralWidget(split_);

    connect(model_, &MainWindowModel::headerChanged, this, &MainWindow::refreshTitle);
    connect(model_, &MainWindowModel::tabChanged, this, &MainWindow::replaceContent);
    // A section keeps its own state while it stays on screen, also when another app is selected.
    connect(&env_, &AppEnvironment::selectedAppIDChanged, this, [this] {
        // Compares only whether an app is selected, not which one. Going from one app to another
        // leaves the section in place; going from an app to none, or back, swaps it with the
        // welcome screen.
        if (env_.selectedAppID().has_value() != contentShowsApp_) replaceContent();
    });
    connect(model_, &MainWindowModel::inspectorPresentedChanged, this, &MainWindow::refreshInspector);
    connect(&env_, &AppEnvironment::refreshBannerChanged, this, &MainWindow::refreshBanners);
    connect(&env_, &AppEnvironment::storageWarningChanged, this, &MainWindow::refreshBanners);

    // Static because the connections below keep references to these entries long after the
    // constructor has returned.
    static constexpr SheetFlag kSheets[] = {
        {&AppEnvironment::showingAddApp, &AppEnvironment::setShowingAddApp, &AppEnvironment::showingAddAppChanged,
         &HostedScreens::makeAddAppSheet},
        {&AppEnvironment::showingAppSearch, &AppEnvironment::setShowingAppSearch,
         &AppEnvironment::showingAppSearchChanged, &HostedScreens::makeAppSearchSheet},
        {&AppEnvironment::showingStorePicker, &AppEnvironment::setShowingStorePicker,
         &AppEnvironment::showingStorePickerChanged, &HostedScreens::makeStorePickerSheet},
    };
    // The index ties each flag to its own slot in `sheets_`, so that array needs a slot for every
    // entry here.
    for (std::size_t index = 0; index < std::size(kSheets); ++index) {
        const SheetFlag& flag = kSheets[index];
        connect(&env_, flag.changed, this, [this, &flag, index] { presentSheet(flag, index); });
    }

    connect(&env_, &AppEnvironment::migrationRequestChanged, this, &MainWindow::presentMigration);

    // The signals report only later changes, so the state so far is drawn by hand. A storage
    // warning, for one, is set before the window is made.
    refreshTitle();
    refreshInspector();
    refreshBanners();
}

MainWindow::~MainWindow() = default;

// The minimum is applied last and so wins on a screen smaller than it; width and height are
// settled separately.
QSize MainWindow::firstSize(const QSize& freeArea) { return kFirstSize.boundedTo(freeArea).expandedTo(kMinimumSize); }

void MainWindow::buildMenus(std::function<void()> openSettings) {
    QMenu* app = menuBar()->addMenu(QStringLiteral("&Kestravo"));
    app->setObjectName(QStringLiteral("applicationMenu"));
    QAction* about = app->addAction(QStringLiteral("About Kestravo"), this, &MainWindow::showAbout);
    about->setObjectName(QStringLiteral("aboutAction"));
    palvenor::CheckForUpdatesCommand::addTo(app)->setObjectName(QStringLiteral("checkForUpdatesAction"));
    app->addSeparator();
    QAction* settings = app->addAction(QStringLiteral("Settings\u2026"), this, std::move(openSettings));
    settings->setObjectName(QStringLiteral("settingsAction"));
    settings->setShortcut(QKeySequence(QStringLiteral("Ctrl+,")));
    app->addSeparator();
    // Quitting goes by way of closing the windows, so they receive their close events; the program
    // ends when the last window that counts for quitting is closed.
    QAction* quit = app->addAction(QStringLiteral("Quit Kestravo"), qApp, &QApplication::closeAllWindows);
    quit->setShortcut(QKeySequence::Quit);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    // F1 opens the program's documentation, the first of the help links.
    const auto& links = palvenor::addPalvenorCommands(help)->linkActions();
    if (!links.isEmpty()) links.first()->setShortcut(QKeySequence::HelpContents);
}

QWidget* MainWindow::buildDetail() {
    auto* detail = new QWidget(split_);
    detail->setObjectName(QStringLiteral("detailColumn"));
    detailLayout_ = new QVBoxLayout(detail);
    detailLayout_->setContentsMargins(0, 0, 0, 0);
    detailLayout_->setSpacing(0);
    // Nothing the user does is kept: this warning stays for the whole run.
    storageBanner_ = new InlineBanner(QString(), detail);
    storageBanner_->setObjectName(QStringLiteral("storageBanner"));
    storageBanner_->dismissButton()->hide();
    detailLayout_->addWidget(storageBanner_);
    refreshBanner_ = new InlineBanner(QString(), detail);
    refreshBanner_->setObjectName(QStringLiteral("refreshBanner"));
    // Clears the banner at its source; `refreshBanners()` then hides it when the environment
    // reports the change.
    connect(refreshBanner_, &InlineBanner::dismissed, this, [this] { env_.setRefreshBanner(std::nullopt); });
    detailLayout_->addWidget(refreshBanner_);
    // `content_` does not exist yet, so the first screen is made under the column and the host
    // takes it over. This call also gives `contentShowsApp_` its first value.
    content_ = new ScreenHost(makeContent(detail), detail);
    detailLayout_->addWidget(content_, 1);
    return detail;
}

void MainWindow::refreshTitle() {
    const std::string subtitle = model_->subtitle();
    setWindowTitle(qtext(model_->title()) +
                   (subtitle.empty() ? QString() : QStringLiteral(" \u2014 ") + qtext(subtitle)));
}

QWidget* MainWindow::content() const { return content_->hosted(); }

QWidget* MainWindow::inspectorColumn() const { return inspector_->hosted(); }

// The new screen is built in full while the old one is still showing; `host()` then hides the old
// one before it shows the new.
void MainWindow::replaceContent() { content_->host(makeContent(content_)); }

QWidget* MainWindow::makeContent(QWidget* parent) {
    // Recorded where the screen is chosen, so that the flag matches what was built when the
    // selection handler compares against it.
    contentShowsApp_ = env_.selectedAppID().has_value();
    return contentShowsApp_ ? HostedScreens::makeSection(model_->tab(), env_, parent)
                            : static_cast<QWidget*>(new WelcomeView(env_, parent));
}

void MainWindow::refreshInspector() {
    const bool presented = model_->inspectorPresented();
    inspector_->setVisible(presented);
    // At the window's minimum width the side columns are at theirs: they give way before the
    // section does.
    const int handle = split_->handleWidth();
    // The detail column's minimum is what remains once the other columns shown are at theirs.
    // With, say, a window minimum of 900, side minimums of 200 and 250 and a handle of 5, it is
    // 695 without the inspector and 440 with it.
    split_->widget(1)->setMinimumWidth(kMinimumSize.width() - kSidebarMinimum - handle -
                                       (presented ? kInspectorMinimum + handle : 0));
}

void MainWindow::refreshBanners() {
    const auto& warning = env_.storageWarning();
    storageBanner_->setVisible(warning.has_value());
    if (warning) storageBanner_->setMessage(qtext(*warning));
    const auto& banner = env_.refreshBanner();
    refreshBanner_->setVisible(banner.has_value());
    if (banner) refreshBanner_->setMessage(qtext(*banner));
}

void MainWindow::presentSheet(const SheetFlag& flag, std::size_t index) {
    // A reference into the array, so the assignment below fills the slot. The slot empties itself
    // when the dialog is deleted.
    QPointer<QDialog>& sheet = sheets_[index];
    if (!(env_.*flag.isSet)()) {
        // Lowered elsewhere while the sheet is up; a sheet that just closed lowered it itself.
        if (sheet && sheet->isVisible()) sheet->reject();
        return;
    }
    // A flag reported as raised again does not stack a second dialog on the first.
    if (sheet) return;
    sheet = flag.make(env_, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // Every way of closing ends here, accepted or not. The dialog is already hidden by then, so
    // when lowering the flag leads back into this function, the visibility check above keeps it
    // from being rejected twice.
    connect(sheet, &QDialog::finished, this, [this, &flag] { (env_.*flag.set)(false); });
    // Opens the sheet modal to this window and returns at once, so the signal that led here is not
    // held up.
    sheet->open();
}

void MainWindow::presentMigration() {
    const auto& request = env_.migrationRequest();
    // The id tells a new request from a repeat. With the sheet up for A, a report of A changes
    // nothing, while one of B closes A's sheet and goes on to open B's.
    if (migrationSheet_ && (!request || request->id() != migrationShownFor_)) {
        // Another app's request, or none: the sheet up goes without clearing the new request.
        migrationSheet_->disconnect(this);
        migrationSheet_->reject();
        migrationSheet_ = nullptr;
    }
    if (!request || migrationSheet_) return;
    // Remembered separately, because by the next call the environment may already hold a different
    // request.
    migrationShownFor_ = request->id();
    migrationSheet_ = HostedSheets::makeMigrationSheet(env_, *request, this);
    migrationSheet_->setAttribute(Qt::WA_DeleteOnClose);
    connect(migrationSheet_, &QDialog::finished, this, [this] { env_.setMigrationRequest(std::nullopt); });
    migrationSheet_->open();
}

void MainWindow::showAbout() {
    if (!about_) {
        // Made without a parent, so it stands as a separate window and deletes itself on closing.
        auto* about = new palvenor::PalvenorAboutView(QStringLiteral("Kestravo"),
                                                      QStringLiteral("Keyword rankings for your App Store apps"));
        about->setObjectName(QStringLiteral("aboutWindow"));
        about->setAttribute(Qt::WA_DeleteOnClose);
        about->setWindowTitle(QStringLiteral("About Kestravo"));
        about->setWindowFlag(Qt::Dialog);
        palvenor::setAccessibleRole(about, QAccessible::Dialog);
        palvenor::closeOnEscapeOrCtrlW(about);
        // Without this, an open about box would keep the program running after the main window is
        // closed.
        about->setAttribute(Qt::WA_QuitOnClose, false);
        // A window of its own, so it takes the theme as the main window does.
        palvenor::palvenorThemedIfAdopted(about);
        about_ = about;
    }
    about_->show();
    about_->raise();
    about_->activateWindow();
}

}
