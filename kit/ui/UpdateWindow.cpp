/*
 * Presents an updater's session in a single window. A presenter, attached once per updater,
 * follows its controller and passes each presented session to setSession(), which rewrites the
 * texts, progress bar, notes and buttons for the phase. Clicks come back as signals, which the
 * presenter turns into a cancelled session, a check, or an opened folder. The window itself never
 * calls the updater, so its state changes only when a new session is set.
 */
#include "kit/ui/UpdateWindow.hpp"

#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/KitLabel.hpp"
#include "kit/ui/PalvenorAppIdentity.hpp"
#include "kit/ui/PalvenorType.hpp"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace palvenor {

namespace {

using Phase = UpdateSession::Phase;

constexpr int kWidth = 440;
constexpr int kNotesHeight = 160;
// The presenter has no meta-object of its own for a search by type, so attach() finds it by this
// name.
const char* const kPresenterName = "palvenor.updateWindowPresenter";

// A session without an item gives an empty version.
QString versionOf(const UpdateSession& session) { return session.item ? session.item->displayVersion() : QString(); }

// Brings every cycle that the updater presents to one window, and the window's choices back to
// the updater.
class UpdateWindowPresenter : public QObject {
public:
    // As the updater's child the presenter lives as long as it does. The direct call to follow()
    // catches a controller that exists already.
    explicit UpdateWindowPresenter(PalvenorUpdater& updater) : QObject(&updater), updater_(&updater) {
        setObjectName(QLatin1String(kPresenterName));
        connect(&updater, &PalvenorUpdater::changed, this, &UpdateWindowPresenter::follow);
        follow();
    }
    // The presenter owns the window; if it is gone already, the pointer is null and the delete
    // does nothing.
    ~UpdateWindowPresenter() override { delete window_; }

private:
    void follow() {
        UpdateFramework* controller = updater_ ? updater_->controller() : nullptr;
        // The changed signal can come many times for one controller; returning early keeps
        // sessionChanged from being connected twice, which would present every session twice.
        if (!controller || controller == followed_) return;
        followed_ = controller;
        connect(controller, &UpdateFramework::sessionChanged, this, &UpdateWindowPresenter::present);
        // The controller may already hold a session that began before the connection.
        present();
    }

    void present() {
        if (!followed_) return;
        const UpdateSession& session = followed_->session();
        if (!session.presented || session.phase == Phase::idle) {
            // Hiding sends no close event, so taking the window away does not come back as a
            // dismissal that cancels the session.
            if (window_) window_->hide();
            return;
        }
        // Made at the first session to present, then kept and reused for later ones.
        if (!window_) makeWindow();
        // Filled before it is shown, so that it appears with its final texts and size.
        window_->setSession(session);
        window_->show();
        window_->raise();
        window_->activateWindow();
    }

    void makeWindow() {
        window_ = new UpdateWindow();
        connect(window_, &UpdateWindow::dismissRequested, this, [this] {
            if (followed_) followed_->cancelSession();
        });
        connect(window_, &UpdateWindow::downloadRequested, this, [this] {
            // Downloading has no call of its own here: it goes through the same request as a
            // check.
            if (updater_) updater_->checkForUpdates();
        });
        connect(window_, &UpdateWindow::showInFolderRequested, this, [](const QString& file) {
            // Opens the folder, not the file: for /home/a/app.run that is /home/a.
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
        });
    }

    QPointer<PalvenorUpdater> updater_;
    QPointer<UpdateFramework> followed_;
    QPointer<UpdateWindow> window_;
};

} // namespace

// Can be called by every row and menu that uses the updater; calls after the first find the
// presenter and change nothing.
void UpdateWindow::attach(PalvenorUpdater& updater) {
    if (updater.findChild<QObject*>(QLatin1String(kPresenterName), Qt::FindDirectChildrenOnly)) return;
    new UpdateWindowPresenter(updater);
}

UpdateWindow::UpdateWindow(QString appName, QWidget* parent)
    : QWidget(parent, Qt::Dialog),
      appName_(appName.isEmpty() ? PalvenorAppIdentity::shared().appName : std::move(appName)) {
    setWindowTitle(QStringLiteral("Software Update"));
    setFixedWidth(kWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(10);

    title_ = new KitLabel(QString(), PalvenorType::headline.font(), Paint::system(SystemColor::label), this);
    title_->setWordWrap(true);
    layout->addWidget(title_);
    message_ = new KitLabel(QString(), PalvenorType::callout.font(), Paint::system(SystemColor::secondaryLabel), this);
    message_->setWordWrap(true);
    layout->addWidget(message_);
    progress_ = new QProgressBar(this);
    progress_->setTextVisible(false);
    layout->addWidget(progress_);

    // Made without a parent because the scroll area takes ownership of it in setWidget().
    notes_ = new KitLabel(QString(), PalvenorType::callout.font(), Paint::system(SystemColor::label));
    notes_->setWordWrap(true);
    notes_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    notes_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    notesArea_ = new QScrollArea(this);
    notesArea_->setWidget(notes_);
    // The label follows the area's width, so notes wrap to it and longer ones scroll within the
    // fixed height.
    notesArea_->setWidgetResizable(true);
    notesArea_->setFixedHeight(kNotesHeight);
    layout->addWidget(notesArea_);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    const auto small = [](HazelCapsuleButtonStyle::Prominence prominence) {
        return hazelCapsule(prominence, HazelCapsuleButtonStyle::Size::small);
    };
    secondary_ = new HazelCapsuleButton(QString(), small(HazelCapsuleButtonStyle::Prominence::secondary), this);
    primary_ = new HazelCapsuleButton(QString(), small(HazelCapsuleButtonStyle::Prominence::accent), this);
    buttons->addWidget(secondary_);
    buttons->addWidget(primary_);
    layout->addLayout(buttons);

    connect(secondary_, &QAbstractButton::clicked, this, &UpdateWindow::dismissRequested);
    // The button's meaning is read from the stored session at the time of the click, so one
    // connection serves every phase. The default case is the OK button of the up-to-date and
    // failed phases.
    connect(primary_, &QAbstractButton::clicked, this, [this] {
        switch (session_.phase) {
            case Phase::available: emit downloadRequested(); break;
            case Phase::ready: emit showInFolderRequested(session_.file); break;
            default: emit dismissRequested(); break;
        }
    });
}

// Every phase sets its title and buttons; message, progress and notes start out empty or hidden,
// so nothing from the previous phase stays visible.
void UpdateWindow::setSession(const UpdateSession& session) {
    session_ = session;
    const QString& app = appName_;
    const QString version = versionOf(session);
    QString title;
    QString message;
    bool showsProgress = false;
    bool showsNotes = false;
    switch (session.phase) {
        case Phase::idle:
        case Phase::checking:
            title = QStringLiteral("Checking for updates…");
            showsProgress = true;
            // An empty range makes the bar a busy indicator, as the length of a check is not
            // known.
            progress_->setRange(0, 0);
            setButtons(QString(), QStringLiteral("Cancel"));
            break;
        case Phase::available:
            title = QStringLiteral("A new version of %1 is available").arg(app);
            message = QStringLiteral(
                          "Version %1 can be downloaded now. It is checked before it is offered, and "
                          "nothing is installed without you.")
                          .arg(version);
            showsNotes = true;
            setButtons(QStringLiteral("Download"), QStringLiteral("Later"));
            break;
        case Phase::downloading: {
            // Both values go in with one call, so a "%2" inside the application's name is not
            // taken for a placeholder.
            title = QStringLiteral("Downloading %1 %2…").arg(app, version);
            const QLocale locale;
            message = QStringLiteral("%1 of %2")
                          .arg(locale.formattedDataSize(session.received), locale.formattedDataSize(session.total));
            showsProgress = true;
            // Also takes the bar out of the busy state that checking left it in.
            progress_->setRange(0, 1000);
            // In thousandths: 3 MB of 12 MB gives 250. A total that is not known yet counts as 0
            // and avoids a division by zero.
            progress_->setValue(session.total > 0 ? int(session.received * 1000 / session.total) : 0);
            setButtons(QString(), QStringLiteral("Cancel"));
            break;
        }
        case Phase::ready:
            title = QStringLiteral("%1 %2 has been downloaded").arg(app, version);
            message = QStringLiteral("Its signature is verified. To install it, open %1 from its folder.")
                          .arg(QFileInfo(session.file).fileName());
            showsNotes = true;
            setButtons(QStringLiteral("Show in Folder"), QStringLiteral("Done"));
            break;
        case Phase::upToDate:
            title = QStringLiteral("You're up to date");
            message = QStringLiteral("This is the newest version of %1.").arg(app);
            setButtons(QStringLiteral("OK"), QString());
            break;
        case Phase::failed:
            title = QStringLiteral("The update could not be completed");
            // The session's own text; when it is empty, the message line is hidden below.
            message = session.message;
            setButtons(QStringLiteral("OK"), QString());
            break;
    }
    title_->setText(title);
    message_->setText(message);
    message_->setVisible(!message.isEmpty());
    progress_->setVisible(showsProgress);
    const QString notes = session.item ? releaseNotesText(session.item->releaseNotes) : QString();
    notes_->setText(notes);
    // Notes need both a phase that offers them, available or ready, and some text; otherwise the
    // whole area gives up its space.
    notesArea_->setVisible(showsNotes && !notes.isEmpty());
    // The width is fixed, so this fits the height to the parts now visible.
    adjustSize();
}

// An empty text hides that button, which is how a phase asks for one button only.
void UpdateWindow::setButtons(const QString& primary, const QString& secondary) {
    primary_->setText(primary);
    primary_->setVisible(!primary.isEmpty());
    primary_->updateGeometry();
    secondary_->setText(secondary);
    secondary_->setVisible(!secondary.isEmpty());
    secondary_->updateGeometry();
}

// Closing from the window's frame counts as a dismissal, like the secondary button, so the
// presenter cancels the session.
void UpdateWindow::closeEvent(QCloseEvent* event) {
    emit dismissRequested();
    QWidget::closeEvent(event);
}

} // namespace palvenor
