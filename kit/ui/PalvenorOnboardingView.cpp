/*
 * Builds the onboarding pages and joins the shell that shows them to the model that holds the page
 * number and the permissions. The shell calls buildPage when a page is due, so a page is built
 * afresh on each visit. A move in the shell goes to the model's setPage, and the model's
 * pageChanged comes back to the shell, which ignores a page it already has. Permission changes
 * reach the card's rows and the Continue button through separate connections. Without a model the
 * shell pages by itself and the card stays empty.
 */
#include "kit/ui/PalvenorOnboardingView.hpp"

#include "kit/ui/HazelSurfaces.hpp"
#include "kit/ui/KitLabel.hpp"
#include "kit/ui/PalvenorAppIcon.hpp"
#include "kit/ui/PalvenorOnboardingParts.hpp"
#include "kit/ui/PalvenorOnboardingShell.hpp"
#include "kit/ui/PalvenorPermissionRow.hpp"
#include "kit/ui/PalvenorType.hpp"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace palvenor {

namespace {

using onboarding::OnboardingIcon;
using onboarding::OnboardingSeparator;
using onboarding::themePaint;

constexpr int kHighlightIcon = 28;

KitLabel* text(const QString& value, double size, PalvenorFontWeight weight, Paint color, QWidget* parent) {
    auto* label = new KitLabel(value, kitFont(size, weight), std::move(color), parent);
    // Wrapping makes the label's height depend on its width, so the layouts below take care over
    // the width they give it.
    label->setWordWrap(true);
    return label;
}

KitLabel* secondary(const QString& value, double size, QWidget* parent) {
    return text(value, size, PalvenorFontWeight::regular, themePaint(&PalvenorOnboardingTheme::secondaryText), parent);
}

KitLabel* heading(const QString& value, double size, QWidget* parent) {
    return text(value, size, PalvenorFontWeight::semibold, Paint::system(SystemColor::label), parent);
}

QVBoxLayout* pageColumn(QWidget* page) {
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    return column;
}

// An icon and a wrapping text, the icon level with the first line (or centred on a tiled icon).
QWidget* highlightRow(const PalvenorOnboardingHighlight& highlight, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setAccessibleName(highlight.text);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Settled once, from the parent's environment, so the row must be built under a parent that
    // already sees the theme.
    const bool tiled = KitEnvironment::of(parent).onboardingTheme().iconTile.has_value();
    layout->addWidget(new OnboardingIcon(highlight.systemImage, PalvenorType::title3.size, kHighlightIcon, row), 0,
                      tiled ? Qt::AlignVCenter : Qt::AlignTop);
    KitLabel* label = text(highlight.text, 13, PalvenorFontWeight::regular, Paint::system(SystemColor::label), row);
    if (!tiled) {
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setContentsMargins(0, std::max(0, (kHighlightIcon - label->fontMetrics().height()) / 2), 0, 0);
    }
    // Left without an alignment, so that the layout gives the wrapped text the height it needs.
    layout->addWidget(label, 1);
    return row;
}

QWidget* welcomePage(const PalvenorOnboardingContent& content, QWidget* parent) {
    auto* page = new QWidget(parent);
    QVBoxLayout* column = pageColumn(page);
    QWidget* art = content.illustration ? content.illustration(page) : new PalvenorAppIcon(96, page);
    column->addWidget(art, 0, Qt::AlignHCenter);
    KitLabel* title = heading(QStringLiteral("Welcome to ") + content.appName, 26, page);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    KitLabel* tagline = secondary(content.tagline, 15, page);
    tagline->setAlignment(Qt::AlignHCenter);
    column->addWidget(tagline);
    if (!content.highlights.isEmpty()) {
        // A band across the page holds the list, 440 points wide (less on a narrower page) and
        // centred, so that the wrapped rows are measured at the width they get.
        auto* band = new QWidget(page);
        auto* centring = new QHBoxLayout(band);
        centring->setContentsMargins(0, 0, 0, 0);
        auto* list = new QWidget(band);
        list->setMaximumWidth(440);
        // Expanding makes the list take the width on offer, up to its maximum, rather than the
        // width its text would prefer.
        list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(12);
        for (const PalvenorOnboardingHighlight& highlight : content.highlights) {
            rows->addWidget(highlightRow(highlight, list));
        }
        centring->addWidget(list);
        // Comes on top of the column's own spacing of 14, so the list starts 24 below the tagline.
        column->addSpacing(10);
        column->addWidget(band);
    }
    column->addStretch(1);
    return page;
}

// The rounded card of permission rows; it follows the model's rows and the theme in force.
class PermissionsCard : public QWidget {
public:
    // The model may be null, and the guarded pointer turns null if it is deleted first; a rebuild
    // then leaves the card empty. The connection has the card as its context, so it ends with the
    // card.
    PermissionsCard(PalvenorOnboardingModel* model, QWidget* parent) : QWidget(parent), model_(model) {
        rows_ = new QVBoxLayout(this);
        rows_->setContentsMargins(0, 0, 0, 0);
        rows_->setSpacing(0);
        if (model_) connect(model_, &PalvenorOnboardingModel::permissionsChanged, this, [this] { rebuild(); });
        rebuild();
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() == environmentChangeEvent()) rebuild();
        return QWidget::event(event);
    }

    void paintEvent(QPaintEvent*) override {
        const KitEnvironment environment = KitEnvironment::of(this);
        const PalvenorOnboardingTheme& theme = environment.onboardingTheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(roundedPath(QRectF(rect()), theme.cardRadius), theme.cardFill.resolve(environment));
        // The pen straddles its path, so the path is drawn in by half the line and the radius
        // shrinks with it: a hairline of 1 and a radius of 10 give an inset of 0.5 and a radius of
        // 9.5, with the whole border inside the widget.
        const double inset = theme.hairline / 2;
        painter.setPen(QPen(theme.cardBorder.resolve(environment), theme.hairline));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(roundedPath(QRectF(rect()).adjusted(inset, inset, -inset, -inset),
                                     std::max(0.0, theme.cardRadius - inset)));
    }

private:
    // Replaces the whole list rather than matching old rows to new. takeAt hands over the layout
    // item but does not delete its widget, so the two are disposed of separately.
    void rebuild() {
        // A row's own button may have asked for this rebuild, so the old rows go later.
        while (QLayoutItem* item = rows_->takeAt(0)) {
            if (QWidget* widget = item->widget()) {
                widget->hide();
                widget->deleteLater();
            }
            delete item;
        }
        if (!model_) return;
        bool first = true;
        for (const PalvenorOnboardingPermission& permission : model_->permissions()) {
            // A separator goes before each row but the first, so three rows have two.
            if (!first) rows_->addWidget(new OnboardingSeparator(this));
            rows_->addWidget(new onboarding::PermissionRow(permission, model_, this));
            first = false;
        }
    }

    QPointer<PalvenorOnboardingModel> model_;
    QVBoxLayout* rows_;
};

QWidget* tipRow(const QString& tip, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setAccessibleName(tip);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    KitLabel* label = secondary(tip, 12, row);
    // The icon's square is one text line high, so the bulb sits level with the first line of a tip
    // that wraps.
    const int line = label->fontMetrics().height();
    auto* bulb = new OnboardingIcon(QStringLiteral("lightbulb"), 12, line, row);
    // The bulb takes the theme's tip colour and no tile.
    setEnvironmentModifier(bulb, QStringLiteral("palvenor.onboarding.tip"), [](KitEnvironment& environment) {
        // Works on a copy and stores it as a new record, because the theme in force may be shared
        // with other widgets. iconColor takes the icon paint before the accent, so the tip colour
        // wins.
        PalvenorOnboardingTheme theme = environment.onboardingTheme();
        theme.icon = theme.tipIcon;
        theme.iconTile.reset();
        environment.onboarding = std::make_shared<const PalvenorOnboardingTheme>(theme);
    });
    layout->addWidget(bulb, 0, Qt::AlignTop);
    layout->addWidget(label, 1, Qt::AlignTop);
    return row;
}

QWidget* permissionsPage(const PalvenorOnboardingContent& content, PalvenorOnboardingModel* model, QWidget* parent) {
    auto* page = new QWidget(parent);
    QVBoxLayout* column = pageColumn(page);
    column->addWidget(heading(QStringLiteral("Permissions"), 20, page));
    column->addWidget(secondary(content.permissionsIntro, 13, page));
    column->addWidget(new PermissionsCard(model, page));
    if (content.tip) column->addWidget(tipRow(*content.tip, page));
    column->addStretch(1);
    return page;
}

QWidget* finalPage(const PalvenorOnboardingContent& content, QWidget* parent) {
    auto* page = new QWidget(parent);
    QVBoxLayout* column = pageColumn(page);
    column->setSpacing(0);
    // The two stretches share the spare height equally, but the 16 of fixed space lies above the
    // accessory, so it sits 8 below the middle. Without an accessory the page is blank.
    column->addStretch(1);
    if (content.finalPageAccessory) {
        column->addSpacing(16);
        column->addWidget(content.finalPageAccessory(page), 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    return page;
}

} // namespace

PalvenorOnboardingView::PalvenorOnboardingView(PalvenorOnboardingModel* model, PalvenorOnboardingContent content,
                                               std::function<void()> finish, QWidget* parent)
    : QWidget(parent), model_(model), content_(std::move(content)) {
    setFixedSize(preferredSize);
    // The shell calls buildPage from its own constructor, before shell_ is assigned. So model_ and
    // content_ must be set by now, and page building must not touch shell_. The empty dismiss
    // action leaves Escape to finish.
    shell_ = new PalvenorOnboardingShell(
        model_ ? model_->page() : 0, PalvenorOnboardingModel::pageCount,
        QStringLiteral("Start Using ") + content_.appName, true, std::move(finish), {},
        [this](int page, QWidget* parent) { return buildPage(page, parent); }, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shell_);
    if (model_) {
        connect(model_, &PalvenorOnboardingModel::pageChanged, this, [this](int page) {
            shell_->setPage(page);
            refreshContinue();
        });
        connect(shell_, &PalvenorOnboardingShell::pageChanged, model_, &PalvenorOnboardingModel::setPage);
        connect(model_, &PalvenorOnboardingModel::permissionsChanged, this, [this] { refreshContinue(); });
    }
    // The shell was made with a primary Continue; this corrects it where the model starts on the
    // permissions page with actions pending.
    refreshContinue();
}

int PalvenorOnboardingView::pendingPermissionActions() const {
    if (!model_) return 0;
    const auto& permissions = model_->permissions();
    return int(std::count_if(permissions.begin(), permissions.end(),
                             [](const PalvenorOnboardingPermission& permission) { return permission.showsAction(); }));
}

// Continue gives up its primary look only while the permissions page has something left to do: two
// pending actions there give false, none gives true, and on another page the count does not
// matter.
bool PalvenorOnboardingView::continueIsPrimary(bool onPermissionsPage, int pendingActions) {
    return !onPermissionsPage || pendingActions <= 0;
}

QWidget* PalvenorOnboardingView::buildPage(int page, QWidget* parent) const {
    switch (page) {
        case 0: return welcomePage(content_, parent);
        case 1: return permissionsPage(content_, model_, parent);
        // Every number but 0 and 1 lands here, so a further page would need a case of its own.
        default: return finalPage(content_, parent);
    }
}

void PalvenorOnboardingView::refreshContinue() {
    // The 1 is the permissions page in buildPage's switch; the two have to change together.
    const bool onPermissionsPage = model_ && model_->page() == 1;
    shell_->setContinueIsPrimary(continueIsPrimary(onPermissionsPage, pendingPermissionActions()));
}

} // namespace palvenor
