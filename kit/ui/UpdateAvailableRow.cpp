/*
 * Keeps one row in step with the updater's pending version. Each changed signal leads to
 * refresh(), which hides the row or stores the full sentence, and elide() then fits that sentence
 * to the label's width. A click on the button runs the application's callback and then asks the
 * updater for a check, whose outcome the attached update window can present.
 */
#include "kit/ui/UpdateAvailableRow.hpp"

#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/KitLabel.hpp"
#include "kit/ui/PalvenorSymbols.hpp"
#include "kit/ui/PalvenorType.hpp"
#include "kit/ui/UpdateWindow.hpp"

#include <QHBoxLayout>
#include <QPainter>

namespace palvenor {

namespace {

constexpr int kSpacing = 8;
constexpr double kSymbolSize = 16;
const QString kSymbol = QStringLiteral("arrow.down.circle.fill");

} // namespace

UpdateAvailableRow::UpdateAvailableRow(std::function<void()> onOpen, PalvenorUpdater& updater, QWidget* parent)
    : QWidget(parent), updater_(&updater), onOpen_(std::move(onOpen)) {
    UpdateWindow::attach(updater);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSpacing);
    // The symbol is painted in the space the layout keeps for it.
    layout->addSpacing(int(kSymbolSize));
    text_ = new KitLabel(QString(), kitFont(12, PalvenorFontWeight::regular), Paint::system(SystemColor::label), this);
    text_->setWordWrap(false);
    text_->setMinimumWidth(1);
    // With its size hint ignored, a long text cannot widen the row; the stretch gives the label
    // whatever width the symbol and button leave.
    text_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(text_, 1);
    layout->addSpacing(kSpacing);
    button_ = new HazelCapsuleButton(
        QStringLiteral("Update…"),
        hazelCapsule(HazelCapsuleButtonStyle::Prominence::secondary, HazelCapsuleButtonStyle::Size::small), this);
    layout->addWidget(button_);
    connect(button_, &QAbstractButton::clicked, this, [this] {
        if (onOpen_) onOpen_();
        // Tested after the callback has run, since the pointer turns null once the updater is
        // destroyed.
        if (updater_) updater_->checkForUpdates();
    });
    connect(&updater, &PalvenorUpdater::changed, this, &UpdateAvailableRow::refresh);
    // The signal reports later changes only, so an update already pending is picked up here.
    refresh();
}

void UpdateAvailableRow::refresh() {
    const std::optional<QString> version = updater_ ? updater_->pendingUpdateVersion() : std::nullopt;
    setVisible(version.has_value());
    if (!version) return;
    fullText_ = QStringLiteral("Version ") + *version + QStringLiteral(" is available");
    // Read as one element: the label says it all, and the button says what it does.
    setAccessibleName(fullText_);
    text_->setAccessibleName(fullText_);
    elide();
}

void UpdateAvailableRow::elide() {
    // Cuts from fullText_ rather than from the shown text, so a row that grows wider gets its
    // words back.
    text_->setText(text_->fontMetrics().elidedText(fullText_, Qt::ElideMiddle, std::max(1, text_->width())));
}

void UpdateAvailableRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    elide();
}

void UpdateAvailableRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centred vertically at the left edge: in a row 24 high the 16-point symbol starts at y = 4.
    const QRectF symbol(0, (height() - kSymbolSize) / 2, kSymbolSize, kSymbolSize);
    PalvenorSymbols::paint(painter, kSymbol, symbol, KitEnvironment::of(this).accentColor());
}

} // namespace palvenor
