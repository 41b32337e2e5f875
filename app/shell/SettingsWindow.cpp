/*
 * Builds the settings window in its constructor: the model first, then a tab widget with the
 * scrolled general view over that model and the hosted Apple Ads screen. Tab icons are pixmaps
 * painted in one fixed colour, so they are drawn once the tabs exist and again whenever the
 * palette changes.
 */
#include "app/shell/SettingsWindow.hpp"

#include <QEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/design/DesignKit.hpp"
#include "app/design/ScrollColumn.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "app/shell/GeneralSettingsModel.hpp"
#include "app/shell/GeneralSettingsView.hpp"
#include "app/shell/HostedScreensView.hpp"
#include "kit/ui/PalvenorAccessibleRole.hpp"
#include "kit/ui/PalvenorWindowKeys.hpp"
#include "kit/ui/PalvenorSymbols.hpp"

namespace kestravo {

namespace {

// One symbol per tab, in the order of the addTab calls. refreshTabIcons indexes this array by tab
// number, so a third tab needs a third entry here.
const QString kTabSymbols[] = {QStringLiteral("gearshape"), QStringLiteral("applelogo")};

}

SettingsWindow::SettingsWindow(AppEnvironment& env, QWidget* parent)
    : QWidget(parent, Qt::Window),
      model_(new GeneralSettingsModel(env.defaults(), env.dataServiceSettings(), env.notificationProbe(), env.jobs(),
                                      this)) {
    setObjectName(QStringLiteral("settingsWindow"));
    setWindowTitle(QStringLiteral("Kestravo Settings"));
    palvenor::setAccessibleRole(this, QAccessible::Window);
    setMinimumWidth(kMinimumWidth);
    applyAppAccent(this);
    palvenor::closeOnEscapeOrCtrlW(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("settingsTabs"));
    // It hands the focus to its tab bar; a screen reader still names what holds the tabs.
    tabs_->setAccessibleName(QStringLiteral("Settings"));
    tabs_->setDocumentMode(true);
    general_ = new GeneralSettingsView(*model_);
    auto* scroll = new ScrollColumn(QStringLiteral("General"), tabs_);
    scroll->setWidget(general_);
    tabs_->addTab(scroll, QStringLiteral("General"));
    tabs_->addTab(HostedScreens::makeAppleAdsSettings(env, tabs_), QStringLiteral("Apple Ads"));
    // Comes after both addTab calls, because the loop covers just the tabs that exist by then.
    refreshTabIcons();
    layout->addWidget(tabs_);
    resize(kMinimumWidth, 720);
}

void SettingsWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) refreshTabIcons();
}

void SettingsWindow::refreshTabIcons() {
    // The colour is baked into each pixmap. A switch from dark text to light text leaves the old
    // icons dark until this runs again.
    const QColor color = palette().color(QPalette::WindowText);
    for (int tab = 0; tab < tabs_->count(); ++tab) {
        tabs_->setTabIcon(tab,
                          QIcon(palvenor::PalvenorSymbols::pixmap(kTabSymbols[tab], 16, color, devicePixelRatioF())));
    }
}

}
