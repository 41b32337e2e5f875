#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

namespace palvenor {

// Puts an onboarding view into a window of its own and opens it by itself once per user: a flag
// in the kit's settings (PalvenorDefaults), under a key the application chooses, records that it
// has been shown. The flag is set when the window opens, so quitting half-way still counts.
class PalvenorOnboardingPresenter : public QObject {
    Q_OBJECT

public:
    // Builds the window's content; the view calls the close action to close the window.
    using ViewFactory = std::function<QWidget*(std::function<void()> close)>;

    PalvenorOnboardingPresenter(const QString& defaultsKey, const QString& title, const QSize& size,
                                ViewFactory makeView, QObject* parent = nullptr);

    bool hasShown() const;
    // Opens the onboarding after the delay, unless it has been shown by then. The pending call is
    // dropped with the presenter.
    void showIfNeeded(double seconds);
    // Records the flag and opens the window, or brings the open one to the front.
    void show();

    // The window while it is open.
    QWidget* window() const { return window_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createWindow();

    QString defaultsKey_;
    QString title_;
    QSize size_;
    ViewFactory makeView_;
    QPointer<QWidget> window_;
};

} // namespace palvenor
