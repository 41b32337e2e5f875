/*
 * Builds the toolbar once and afterwards only shows, hides and relabels its items. Clicks go out
 * to the environment, which holds the flags for the search and store picker sheets, or to the
 * window model, which holds the tab and the inspector. The model's `toolbarChanged` comes back
 * into `refresh()`, which reads the state anew, so the toolbar keeps no copy of it.
 */
#include "app/shell/MainToolbarView.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QToolButton>

#include "app/design/DesignKit.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "app/shell/MainWindowModel.hpp"
#include "app/shell/RefreshStatusView.hpp"
#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/HazelSegmented.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

// Shared by the shortcut, which covers the ordinary case, and by `eventFilter()`, which covers a
// focused text field.
const QKeySequence kSearchKeys(QStringLiteral("Ctrl+U"));

// A key that clicks a toolbar control; it is live only while the control is shown.
void clickOnKey(const QKeySequence& keys, QAbstractButton* button) {
    auto* shortcut = new QShortcut(keys, button);
    // Going through `click()` gives the key the same path as the mouse, and a disabled button
    // ignores it.
    QObject::connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
}

// The length is passed along because a string view need not end in a null character.
QString qtext(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

}

MainToolbarView::MainToolbarView(AppEnvironment& env, MainWindowModel& model, QWidget* parent)
    : QToolBar(parent), env_(env), model_(model) {
    setObjectName(QStringLiteral("mainToolbar"));
    setWindowTitle(QStringLiteral("Toolbar"));
    setMovable(false);
    setFloatable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);

    search_ = new HazelIconButton(QStringLiteral("magnifyingglass.circle"), QStringLiteral("Search App Store"),
                                  hazelIcon(28), this);
    search_->setObjectName(QStringLiteral("searchAppStoreButton"));
    search_->setToolTip(QStringLiteral("Search the App Store and add apps (Ctrl+U)"));
    addWidget(search_);
    connect(search_, &QAbstractButton::clicked, this, [this] { env_.setShowingAppSearch(true); });
    clickOnKey(kSearchKeys, search_);
    // Installed on the application, since the key press goes to whichever widget has the focus and
    // not to the toolbar. Qt drops the filter when the toolbar is destroyed.
    qApp->installEventFilter(this);

    addSpacer();
    QVariantList tabs;
    // Tabs travel through the picker as plain integers; the label function and the selection
    // handler both cast them back to `MainTab`.
    for (const MainTab tab : kMainTabs) tabs.append(static_cast<int>(tab));
    sections_ = new HazelSegmented(
        tabs, [](const QVariant& tab) { return qtext(title(static_cast<MainTab>(tab.toInt()))); }, this);
    sections_->setObjectName(QStringLiteral("sectionPicker"));
    sections_->setAccessibleName(QStringLiteral("Section"));
    // The action that `addWidget()` returns is kept because a toolbar shows or hides an embedded
    // widget through its action, not through the widget's own `setVisible()`.
    appItems_.append(addWidget(sections_));
    connect(sections_, &HazelSegmented::selectionChanged, this,
            [this](const QVariant& tab) { model_.setTab(static_cast<MainTab>(tab.toInt())); });
    addSpacer();

    market_ = new QToolButton(this);
    market_->setObjectName(QStringLiteral("marketButton"));
    market_->setFont(withFlagGlyphs(rampFont(PalvenorType::Style::body, true)));
    market_->setAutoRaise(true);
    // A shortcut of its own: setText() would replace a button's shortcut with the text's mnemonic.
    clickOnKey(QKeySequence(QStringLiteral("Ctrl+L")), market_);
    appItems_.append(addWidget(market_));
    connect(market_, &QToolButton::clicked, this, [this] { env_.setShowingStorePicker(true); });

    refresh_ = new RefreshStatusView(env_, this);
    appItems_.append(addWidget(refresh_));

    inspector_ =
        new HazelIconButton(QStringLiteral("sidebar.trailing"), QStringLiteral("Details"), hazelIcon(28), this);
    inspector_->setObjectName(QStringLiteral("inspectorToggle"));
    inspectorItem_ = addWidget(inspector_);
    connect(inspector_, &QAbstractButton::clicked, this, [this] { model_.toggleInspector(); });

    connect(&model_, &MainWindowModel::toolbarChanged, this, &MainToolbarView::refresh);
    // Gives the first labels and visibility. It must come last, as `refresh()` uses every control
    // made above.
    refresh();
}

void MainToolbarView::addSpacer() {
    auto* spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(spacer);
}

void MainToolbarView::refresh() {
    const bool appSelected = model_.showsAppControls();
    for (QAction* item : appItems_) item->setVisible(appSelected);
    inspectorItem_->setVisible(model_.showsInspectorToggle());
    sections_->setSelection(static_cast<int>(model_.tab()));
    market_->setText(QString::fromStdString(model_.marketButtonLabel()));
    const QString marketHelp = QString::fromStdString(model_.marketHelp());
    market_->setToolTip(plainToolTip(marketHelp));
    market_->setAccessibleName(marketHelp);
    inspector_->setToolTip(QString::fromStdString(model_.inspectorToggleHelp()));
}

bool MainToolbarView::eventFilter(QObject* watched, QEvent* event) {
    // A focused text field claims Ctrl+U (delete the line) before shortcuts are looked at, so the
    // key press itself is caught here, for this window only.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        // The application filter also sees the press on its way through the native window object,
        // which is not a widget and fails the cast. Presses in dialogs and other windows fail the
        // window comparison.
        if (widget && widget->window() == window() && key->keyCombination() == kSearchKeys[0]) {
            search_->click();
            // Swallows the press, so the text field does not also delete its line.
            return true;
        }
    }
    return QToolBar::eventFilter(watched, event);
}

}
