#pragma once

#include "kit/ui/PalvenorOnboardingPager.hpp"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QHBoxLayout;
class QShortcut;

namespace palvenor {

// The paged container of an onboarding window: one page at a time above a footer of page dots
// and Back / Continue / finish buttons. Pages slide in the direction of travel; the arrow keys,
// Return and Escape act as the pager's key table says. The page belongs to the caller: the shell
// reports its own moves with pageChanged and shows what the caller sets with setPage.
class PalvenorOnboardingShell : public QWidget {
    Q_OBJECT

public:
    // Builds the view of a page as a child of the given parent, so that it sees the environment it
    // will be shown in.
    using PageBuilder = std::function<QWidget*(int page, QWidget* parent)>;
    using Action = PalvenorOnboardingPager::Action;

    // Without a dismiss action, Escape finishes.
    PalvenorOnboardingShell(int page, int pageCount, const QString& finishTitle, bool continueIsPrimary,
                            std::function<void()> finish, std::function<void()> dismiss, PageBuilder content,
                            QWidget* parent = nullptr);

    // The page as the caller holds it; one outside the pages shows as the nearest valid page.
    int page() const { return page_; }
    // A change from outside, shown with the transition of the direction last recorded.
    void setPage(int page);
    int pageCount() const { return pageCount_; }
    PalvenorOnboardingPager pager() const;
    PalvenorOnboardingPager::Direction direction() const { return direction_; }

    bool continueIsPrimary() const { return continueIsPrimary_; }
    void setContinueIsPrimary(bool primary);

    void perform(Action action);

    QWidget* currentPage() const { return current_; }
    QWidget* pageIndicator() const { return indicator_; }
    // Absent on the first page.
    QAbstractButton* backButton() const { return back_; }
    // "Continue", or the finish button on the last page; Return presses it.
    QAbstractButton* forwardButton() const { return forward_; }
    // Whether the key does anything now; a key that does nothing goes on to the rest of the window.
    bool isKeyEnabled(PalvenorOnboardingPager::Key key) const;

Q_SIGNALS:
    void pageChanged(int page);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void move(int page);
    void showPage(bool animated);
    void animate(QWidget* incoming, QWidget* outgoing);
    void refreshFooter();
    void refreshKeys();
    QAbstractButton* addFooterButton(const QString& title, bool primary, bool isDefault, Action action);

    int page_;
    int pageCount_;
    QString finishTitle_;
    bool continueIsPrimary_;
    std::function<void()> finish_;
    std::function<void()> dismiss_;
    PageBuilder content_;
    PalvenorOnboardingPager::Direction direction_ = PalvenorOnboardingPager::Direction::forward;

    QWidget* pageArea_;
    QPointer<QWidget> current_;
    int shownPage_ = -1;
    quint64 incomingAnimation_ = 0;
    QWidget* indicator_;
    QHBoxLayout* footer_;
    QList<QPointer<QWidget>> footerItems_;
    QAbstractButton* back_ = nullptr;
    QAbstractButton* forward_ = nullptr;
    QShortcut* left_;
    QShortcut* right_;
};

} // namespace palvenor
