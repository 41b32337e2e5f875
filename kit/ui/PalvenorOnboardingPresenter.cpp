#include "kit/ui/PalvenorOnboardingPresenter.hpp"

#include "kit/defaults/PalvenorDefaults.hpp"
#include "kit/ui/Motion.hpp"
#include "kit/ui/PalvenorThemedViews.hpp"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace palvenor {

PalvenorOnboardingPresenter::PalvenorOnboardingPresenter(const QString& defaultsKey, const QString& title,
                                                         const QSize& size, ViewFactory makeView, QObject* parent)
    : QObject(parent), defaultsKey_(defaultsKey), title_(title), size_(size), makeView_(std::move(makeView)) {}

bool PalvenorOnboardingPresenter::hasShown() const {
    return PalvenorDefaults::shared()->value(defaultsKey_, false).toBool();
}

void PalvenorOnboardingPresenter::showIfNeeded(double seconds) {
    if (hasShown()) return;
    // The flag is read again when the time comes: it may have been set since.
    MotionClock::instance().after(this, seconds, [this] {
        if (!hasShown()) show();
    });
}

void PalvenorOnboardingPresenter::show() {
    PalvenorDefaults::shared()->setValue(defaultsKey_, true);
    if (!window_) createWindow();
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void PalvenorOnboardingPresenter::createWindow() {
    auto* window = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                            Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    window->setWindowTitle(title_);
    window->setFixedSize(size_);
    window->installEventFilter(this);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // A stale close action, called after the window has gone, does nothing.
    const QPointer<QWidget> weak(window);
    layout->addWidget(makeView_([weak] {
        if (weak) weak->close();
    }));
    palvenorThemed(window);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        window->move(screen->availableGeometry().center() - window->rect().center());
    }
    window_ = window;
}

bool PalvenorOnboardingPresenter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && watched == window_) {
        // Released once the close has run its course; a later show builds a fresh window and view.
        const QPointer<QWidget> closing = window_;
        QTimer::singleShot(0, this, [this, closing] {
            if (!closing || closing->isVisible()) return; // the close was refused
            if (window_ == closing) window_ = nullptr;
            closing->deleteLater();
        });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace palvenor
