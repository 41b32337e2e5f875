/*
 * Builds a centred column of symbol, title, description and two buttons, and sends each click back
 * to the screen model as a flag. It opens no sheet itself: the flags set here are what the owner
 * of the screen model acts on. The description is the one part that changes, so refresh has to be
 * called again whenever the screen's wording may have changed.
 */
#include "app/keywords/KeywordsEmptyView.hpp"

#include <QBoxLayout>

#include "app/design/DesignKit.hpp"
#include "app/design/SymbolView.hpp"
#include "app/keywords/KeywordScreenModel.hpp"
#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/KitLabel.hpp"
#include "kit/ui/PalvenorComponents.hpp"

namespace kestravo {

using namespace palvenor;

KeywordsEmptyView::KeywordsEmptyView(KeywordScreenModel& screen, bool offersSuggestions, QWidget* parent)
    : QWidget(parent), screen_(screen) {
    setObjectName(QStringLiteral("keywordsEmpty"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);
    // This stretch and the one at the end share the spare height equally, which keeps the group in
    // the vertical middle.
    column->addStretch();
    column->addWidget(
        new SymbolView(QStringLiteral("text.magnifyingglass"), 44, Paint::system(SystemColor::secondaryLabel), this),
        0, Qt::AlignHCenter);
    auto* title = new KitLabel(QStringLiteral("No keywords yet"), rampFont(PalvenorType::Style::title2),
                               Paint::system(SystemColor::label), this);
    column->addWidget(title, 0, Qt::AlignHCenter);
    // Starts empty because refresh, the constructor's last step, fills it from the screen.
    description_ = new WrappedMessage(QString(), withFlagGlyphs(rampFont(PalvenorType::Style::body)),
                                      Paint::system(SystemColor::secondaryLabel), this);
    description_->setObjectName(QStringLiteral("keywordsEmptyDescription"));
    description_->setAlignment(Qt::AlignHCenter);
    description_->setMaximumWidth(420);
    column->addWidget(description_, 0, Qt::AlignHCenter);
    auto* actions = new QHBoxLayout();
    actions->addStretch();
    auto* add = new HazelCapsuleButton(
        QStringLiteral("Add Keywords"),
        hazelCapsule(HazelCapsuleButtonStyle::Prominence::accent, HazelCapsuleButtonStyle::Size::large), this);
    add->setObjectName(QStringLiteral("emptyAddKeywords"));
    connect(add, &QAbstractButton::clicked, this, [this] { screen_.setShowingAddKeywords(true); });
    actions->addWidget(add);
    auto* find = new HazelCapsuleButton(
        QStringLiteral("Find Suggestions"),
        hazelCapsule(HazelCapsuleButtonStyle::Prominence::secondary, HazelCapsuleButtonStyle::Size::large), this);
    find->setObjectName(QStringLiteral("emptyFindSuggestions"));
    // Fixed for the life of the view: refresh touches the description alone.
    find->setEnabled(offersSuggestions);
    connect(find, &QAbstractButton::clicked, this, [this] { screen_.setShowingSuggestions(true); });
    actions->addWidget(find);
    actions->addStretch();
    column->addLayout(actions);
    column->addStretch();
    refresh();
}

// Needs description_ to exist, so the constructor may call this only after building the label.
void KeywordsEmptyView::refresh() { description_->setText(screen_.emptyStateDescription()); }

}
