#pragma once

#include "kit/ui/PalvenorOnboardingPager.hpp"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QKeyEvent;
class QWidget;

namespace palvenor {

// An optional keyboard hook for an onboarding hosted in any view: the left and right arrows go
// back and on, Escape dismisses, in the view's window while it is the active window. It sees a
// key before the window's shortcuts and controls do; keys it does not act on pass on unchanged.
class PalvenorOnboardingKeyMonitor : public QObject {
    Q_OBJECT

public:
    using Perform = std::function<void(PalvenorOnboardingPager::Action)>;

    struct Settings {
        PalvenorOnboardingPager pager;
        bool isEnabled = true;
        bool escapeDismisses = true;
        Perform perform;
    };

    // Lives with the view and listens from its creation until it is destroyed.
    explicit PalvenorOnboardingKeyMonitor(QWidget* view);
    ~PalvenorOnboardingKeyMonitor() override;

    const Settings& settings() const { return settings_; }
    void setSettings(Settings settings);

    // The action a key press delivered to the receiver performs; none when it passes on.
    std::optional<PalvenorOnboardingPager::Action> actionFor(const QKeyEvent& event, const QWidget* receiver) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool arrowsBelongToFocus(const QWidget* focus) const;

    QPointer<QWidget> view_;
    Settings settings_;
};

// Attaches a key monitor to the view, or brings the one attached up to date, so its handler
// always sees the latest page and count.
PalvenorOnboardingKeyMonitor* palvenorOnboardingKeyMonitor(QWidget* view, std::int64_t page, std::int64_t pageCount,
                                                           bool isEnabled, bool escapeDismisses,
                                                           PalvenorOnboardingKeyMonitor::Perform perform);

} // namespace palvenor
