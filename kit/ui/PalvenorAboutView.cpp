/*
 * Lays out an application's about panel as one column, built completely in the constructor: icon,
 * name, descriptor, version, a divider, links and the closing lines. Texts that come from the
 * application's info strings are optional, and a missing one leaves its row out, except for the
 * version, which has a fallback. Labels and links hold Paints instead of fixed colours, so they
 * can follow the environment. The acknowledgements window is created on the first click and then
 * reused.
 */
#include "kit/ui/PalvenorAboutView.hpp"

#include "kit/ui/KitLabel.hpp"
#include "kit/ui/PalvenorAcknowledgementsView.hpp"
#include "kit/ui/PalvenorWindowKeys.hpp"
#include "kit/ui/PalvenorAppIcon.hpp"
#include "kit/ui/PalvenorAppIdentity.hpp"
#include "kit/ui/PalvenorAppInfo.hpp"
#include "kit/ui/PalvenorHelpLink.hpp"
#include "kit/ui/PalvenorLinkButton.hpp"
#include "kit/ui/PalvenorLinks.hpp"
#include "kit/ui/PalvenorType.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace palvenor {

namespace {

// The platform's text styles at their sizes there.
constexpr double kTitleSize = 22;
constexpr double kBodySize = 13;
constexpr double kCalloutSize = 12;
constexpr double kFootnoteSize = 10;
constexpr double kCaptionSize = 10;

class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        // The colour is looked up on every paint, so the divider keeps nothing that a change of
        // appearance would make stale. The temporary painter ends with the statement, before
        // paintEvent returns.
        QPainter(this).fillRect(rect(), systemColor(SystemColor::separator, KitEnvironment::of(this).dark()));
    }
};

// Adds the leading stretch alone. The caller has to add the closing one after its last widget, or
// the row's content is pushed to the right.
QHBoxLayout* centredRow(int spacing) {
    auto* row = new QHBoxLayout();
    row->setSpacing(spacing);
    row->addStretch();
    return row;
}

} // namespace

PalvenorAboutView::PalvenorAboutView(const QString& appName, const QString& descriptor, QWidget* parent)
    : QWidget(parent) {
    setFixedWidth(fixedWidth);
    // As tall as its content: a larger window leaves the rest around it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(10);

    column->addWidget(new PalvenorAppIcon(96, this), 0, Qt::AlignHCenter);
    auto* name = new KitLabel(appName, kitFont(kTitleSize, PalvenorFontWeight::semibold),
                              Paint::system(SystemColor::label), this);
    column->addWidget(name, 0, Qt::AlignHCenter);
    auto* line = new KitLabel(descriptor, kitFont(kBodySize, PalvenorFontWeight::regular),
                              Paint::system(SystemColor::secondaryLabel), this);
    // The descriptor is added to the column without a layout alignment, unlike the name, so it
    // takes the full width between the margins and wraps there. The text is therefore centred
    // inside the label instead.
    line->setAlignment(Qt::AlignHCenter);
    line->setWordWrap(true);
    column->addWidget(line);
    version_ =
        new KitLabel(versionText(), kitFont(kFootnoteSize, PalvenorFontWeight::regular, PalvenorFontDesign::monospaced),
                     Paint::system(SystemColor::secondaryLabel), this);
    // Lets the user select the version with the mouse and copy it.
    version_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(version_, 0, Qt::AlignHCenter);

    column->addSpacing(4);
    column->addWidget(new Divider(this));
    column->addSpacing(4);

    auto* websiteRow = centredRow(16);
    website_ = new PalvenorLinkButton(PalvenorLinks::siteDomain, QUrl(PalvenorLinks::siteAddress),
                                      kitFont(kCalloutSize, PalvenorFontWeight::regular), this);
    websiteRow->addWidget(website_);
    websiteRow->addStretch();
    column->addSpacing(2);
    column->addLayout(websiteRow);

    auto* helpRow = centredRow(12);
    const QString appID = PalvenorAppIdentity::shared().appID;
    for (const PalvenorHelpLink& link : PalvenorHelpLink::standardLinks(appID, appName)) {
        // The website already has its own row above, so the same address is left out of the help
        // row.
        if (link.url == PalvenorLinks::website()) continue;
        auto* button = new PalvenorLinkButton(link.shortTitle, link.url,
                                              kitFont(kFootnoteSize, PalvenorFontWeight::regular), this);
        button->setColor(Paint::system(SystemColor::secondaryLabel));
        helpRow->addWidget(button);
        helpLinks_ << button;
    }
    helpRow->addStretch();
    column->addLayout(helpRow);

    // Without this string no link is created, so code that uses acknowledgementsLink_ has to allow
    // for its absence.
    if (const auto acknowledgements = infoString(PalvenorAppInfo::acknowledgementsKey)) {
        acknowledgementsLink_ = new PalvenorLinkButton(QStringLiteral("Acknowledgements"),
                                                       kitFont(kFootnoteSize, PalvenorFontWeight::regular), this);
        acknowledgementsLink_->setColor(Paint::system(SystemColor::secondaryLabel));
        connect(acknowledgementsLink_, &QAbstractButton::clicked, this,
                [this, text = *acknowledgements] { showAcknowledgements(text); });
        column->addWidget(acknowledgementsLink_, 0, Qt::AlignHCenter);
    }

    if (const auto copyright = infoString(PalvenorAppInfo::copyrightKey)) {
        copyright_ = new KitLabel(*copyright, kitFont(kCaptionSize, PalvenorFontWeight::regular),
                                  Paint::system(SystemColor::tertiaryLabel), this);
        copyright_->setAlignment(Qt::AlignHCenter);
        copyright_->setWordWrap(true);
        column->addWidget(copyright_);
    }
}

// Null until the acknowledgements have been opened for the first time.
PalvenorAcknowledgementsView* PalvenorAboutView::acknowledgementsView() const { return acknowledgements_; }

// The text counts on the first call alone; later calls bring back the existing window with the
// text it was built with.
void PalvenorAboutView::showAcknowledgements(const QString& text) {
    if (!acknowledgements_) {
        // A window of its own that closes with the about view.
        acknowledgements_ = new PalvenorAcknowledgementsView(text, this);
        // As a child, the view would otherwise be drawn inside this one. The flag makes it a
        // separate window while the parent link stays, so it is deleted with the about view and
        // inherits its environment modifiers. Changing window flags hides a widget, so this comes
        // before show().
        acknowledgements_->setWindowFlag(Qt::Window);
        closeOnEscapeOrCtrlW(acknowledgements_);
        // No layout manages a separate window, so it gets its starting size here, once; a size the
        // user chose is kept when it is shown again.
        acknowledgements_->resize(acknowledgements_->sizeHint());
    }
    acknowledgements_->show();
    // show() does nothing for a window that is already visible, so raising and activating bring it
    // forward from behind others.
    acknowledgements_->raise();
    acknowledgements_->activateWindow();
}

QString PalvenorAboutView::versionText() {
    return versionText(infoString(PalvenorAppInfo::shortVersionKey), infoString(PalvenorAppInfo::buildKey));
}

// Version 2.1 with build 340 gives "Version 2.1 (340)"; an equal or absent build gives "Version
// 2.1". With neither string the result is "Version 1.0", and a build of 1.0 without a version
// gives the same, since the comparison uses the fallback.
QString PalvenorAboutView::versionText(const std::optional<QString>& shortVersion,
                                       const std::optional<QString>& build) {
    const QString version = shortVersion.value_or(QStringLiteral("1.0"));
    // Both values go into one arg() call, which replaces the markers in a single pass, so a "%2"
    // inside the version string would stay as it is.
    if (build && *build != version) return QStringLiteral("Version %1 (%2)").arg(version, *build);
    return QStringLiteral("Version ") + version;
}

} // namespace palvenor
