#pragma once

#include <QWidget>

class QLayout;
class QScrollArea;

namespace palvenor {

class HazelCapsuleButton;
class HazelSegmented;
class HazelInputDock;

// The design system's showcase page: every surface and control in use, section by section,
// each under a caption naming what it demonstrates.
class HazelmereCatalog : public QWidget {
    Q_OBJECT

public:
    static inline const QString contactName = QStringLiteral("Mara");

    explicit HazelmereCatalog(QWidget* parent = nullptr);

    const QString& segment() const { return segment_; }
    const QString& note() const { return note_; }
    bool showsCard() const { return showsCard_; }

    QScrollArea* scrollArea() const { return scroll_; }
    HazelSegmented* segmentedSample() const { return segmented_; }
    HazelInputDock* dockSample() const { return dock_; }
    HazelCapsuleButton* transitionButton() const { return toggle_; }
    QWidget* transitionPanel() const { return popover_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The samples are laid out straight on the page, so that only the page cuts their shadows.
    QWidget* panelSample(QWidget* page);
    QLayout* buttonsSample(QWidget* page);
    QLayout* barSample(QWidget* page);
    QLayout* cardsSample(QWidget* page);
    QLayout* transitionSample(QWidget* page);
    void toggleCard();

    QString segment_ = QStringLiteral("Day");
    QString note_;
    bool showsCard_ = true;
    QScrollArea* scroll_ = nullptr;
    HazelSegmented* segmented_ = nullptr;
    HazelInputDock* dock_ = nullptr;
    HazelCapsuleButton* toggle_ = nullptr;
    QWidget* popover_ = nullptr;
};

} // namespace palvenor
