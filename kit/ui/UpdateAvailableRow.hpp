#pragma once

#include "kit/updates/PalvenorUpdater.hpp"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

namespace palvenor {

class HazelCapsuleButton;

// For an application that announces updates itself: while an update is pending, one row with
// the update symbol, "Version <version> is available" and an "Update…" button; hidden otherwise.
class UpdateAvailableRow : public QWidget {
    Q_OBJECT

public:
    // onOpen runs before the row asks for the update (to bring the application's window up, say).
    explicit UpdateAvailableRow(std::function<void()> onOpen, PalvenorUpdater& updater = PalvenorUpdater::shared(),
                                QWidget* parent = nullptr);

    QLabel* text() const { return text_; }
    HazelCapsuleButton* button() const { return button_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void elide();

    QPointer<PalvenorUpdater> updater_;
    std::function<void()> onOpen_;
    QString fullText_;
    QLabel* text_;
    HazelCapsuleButton* button_;
};

} // namespace palvenor
