/*
 * Works out what a widget draws with by combining values kept in three places: a base environment
 * for the whole process, an optional forced appearance, and keyed modifiers stored on the widget
 * and its ancestors. KitEnvironment::of builds a fresh value from these on each call and caches
 * nothing, so a setter has to store its change first and then send the change event, whose
 * receivers read the environment again. Paint and the palette functions turn such a value into
 * colours, and a QPalette made here is a snapshot that has to be applied again after a change.
 */
#include "kit/ui/KitEnvironment.hpp"

#include "kit/ui/PalvenorOnboardingTheme.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

#include <utility>
#include <vector>

namespace palvenor {

namespace {

// The modifiers one widget applies, kept as a hidden child of that widget.
class EnvironmentNode : public QObject {
public:
    static inline const QString kName = QStringLiteral("palvenor.environment");

    // The widget owns the node as its QObject parent and deletes it with itself.
    explicit EnvironmentNode(QWidget* widget) : QObject(widget) { setObjectName(kName); }
    // Kept in the order of first insertion, which is the order of application: where two modifiers
    // set the same field, the later entry wins.
    std::vector<std::pair<QString, EnvironmentModifier>> modifiers;
};

// Looks at direct children alone, so a node further down is not taken for this widget's own. The
// cast is unchecked, so no other kind of direct child may carry this object name. Null when the
// widget has had no modifier set.
EnvironmentNode* nodeOf(const QWidget* widget) {
    // Found by name: the node has no meta-object of its own for a typed search.
    return static_cast<EnvironmentNode*>(
        widget->findChild<QObject*>(EnvironmentNode::kName, Qt::FindDirectChildrenOnly));
}

KitEnvironment& mutableSystemEnvironment() {
    static KitEnvironment environment;
    return environment;
}

std::optional<ColorScheme>& mutableApplicationAppearance() {
    static std::optional<ColorScheme> appearance;
    return appearance;
}

} // namespace

QColor KitEnvironment::accentColor() const { return tint ? *tint : systemColor(SystemColor::controlAccent, dark()); }

PalvenorPalette KitEnvironment::palette() const { return PalvenorTheme::theme(themeID).palette(dark()); }

// The reference points into the shared onboarding theme or to the static defaults. In the first
// case it is valid only while this environment, or another holder of the pointer, keeps the theme
// alive.
const PalvenorOnboardingTheme& KitEnvironment::onboardingTheme() const {
    static const PalvenorOnboardingTheme defaults;
    return onboarding ? *onboarding : defaults;
}

// A null widget gives an empty chain, and so the base environment with the forced appearance.
KitEnvironment KitEnvironment::of(const QWidget* widget) {
    std::vector<const QWidget*> chain;
    // parentWidget() also leads from a window to the parent it was given, so a dialog inherits the
    // modifiers of the view that owns it.
    for (const QWidget* current = widget; current; current = current->parentWidget()) chain.push_back(current);
    KitEnvironment environment = mutableSystemEnvironment();
    // Applied before the modifiers, so a widget can still set its own colour scheme inside an
    // application that is held to another.
    if (auto forced = mutableApplicationAppearance()) environment.colorScheme = *forced;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (EnvironmentNode* node = nodeOf(*it)) {
            for (const auto& [key, modifier] : node->modifiers) modifier(environment);
        }
    }
    return environment;
}

void setEnvironmentModifier(QWidget* widget, const QString& key, EnvironmentModifier modifier) {
    EnvironmentNode* node = nodeOf(widget);
    if (!node) node = new EnvironmentNode(widget);
    auto found = std::find_if(node->modifiers.begin(), node->modifiers.end(),
                              [&key](const auto& entry) { return entry.first == key; });
    if (found != node->modifiers.end()) {
        // Replacing keeps the entry's place. With "a" and then "b" both setting the tint, setting
        // "a" again leaves b's tint in force; removing "a" and setting it anew moves it behind
        // "b", and its tint wins.
        found->second = std::move(modifier);
    } else {
        node->modifiers.emplace_back(key, std::move(modifier));
    }
    notifyEnvironmentChanged(widget);
}

void removeEnvironmentModifier(QWidget* widget, const QString& key) {
    if (EnvironmentNode* node = nodeOf(widget)) {
        // The node stays even when its list becomes empty, and the event goes out even if no entry
        // had the key.
        std::erase_if(node->modifiers, [&key](const auto& entry) { return entry.first == key; });
        notifyEnvironmentChanged(widget);
    }
}

const KitEnvironment& systemEnvironment() { return mutableSystemEnvironment(); }

void setSystemEnvironment(const KitEnvironment& environment) {
    mutableSystemEnvironment() = environment;
    notifyAllEnvironmentsChanged();
}

std::optional<ColorScheme> applicationAppearance() { return mutableApplicationAppearance(); }

void setApplicationAppearance(std::optional<ColorScheme> appearance) {
    mutableApplicationAppearance() = appearance;
    notifyAllEnvironmentsChanged();
}

QEvent::Type environmentChangeEvent() {
    // Registered on the first call and kept, because another registration would return a different
    // number and receivers would no longer recognise the event.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void notifyEnvironmentChanged(QWidget* root) {
    // The search is recursive and includes child windows. The list is complete before the first
    // event goes out, so widgets that a handler creates are not visited in this round.
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        QEvent event(environmentChangeEvent());
        QCoreApplication::sendEvent(widget, &event);
        // Views that read the environment while painting need no handler for the event; the
        // repaint is enough for them.
        widget->update();
    }
}

bool takesEnvironmentAgain(const QEvent* event) {
    return event->type() == environmentChangeEvent() || event->type() == QEvent::ParentChange ||
           event->type() == QEvent::Show;
}

void notifyAllEnvironmentsChanged() {
    // Without a QApplication there are no widgets to tell, so setters called before it exists just
    // store their value.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    // A window with a parent is a top-level widget and also a descendant of that parent, so it can
    // get the event twice; handlers have to bear repetition.
    for (QWidget* widget : QApplication::topLevelWidgets()) notifyEnvironmentChanged(widget);
}

QPalette kitPalette(const KitEnvironment& environment) {
    using Token = PalvenorThemeColor::Token;
    auto role = [&environment](Token token) { return PalvenorThemeColor{token}.resolve(environment); };
    QPalette palette;
    // The backgrounds come before the texts, because setText reads them back from the palette to
    // choose a legible shade.
    palette.setColor(QPalette::Window, role(Token::background));
    palette.setColor(QPalette::Base, role(Token::elevated));
    palette.setColor(QPalette::AlternateBase, role(Token::sidebar));
    palette.setColor(QPalette::Button, role(Token::surface));
    palette.setColor(QPalette::BrightText, role(Token::background));
    palette.setColor(QPalette::ToolTipBase, role(Token::elevated));
    // The theme's text colours as the theme gives them, on the background each is drawn on (the
    // same in every group); one that would fail there is lifted in its own hue.
    const auto setText = [&](QPalette::ColorGroup group, QPalette::ColorRole textRole, Token token,
                             QPalette::ColorRole backgroundRole) {
        palette.setColor(group, textRole, legibleOn(role(token), palette.color(QPalette::Active, backgroundRole)));
    };
    setText(QPalette::All, QPalette::WindowText, Token::text, QPalette::Window);
    setText(QPalette::All, QPalette::Text, Token::text, QPalette::Base);
    setText(QPalette::All, QPalette::ButtonText, Token::text, QPalette::Button);
    setText(QPalette::All, QPalette::ToolTipText, Token::text, QPalette::ToolTipBase);
    setText(QPalette::All, QPalette::PlaceholderText, Token::textTertiary, QPalette::Base);
    // The Disabled entries have to follow those for All, which write the disabled group too and
    // would overwrite them.
    setText(QPalette::Disabled, QPalette::WindowText, Token::textTertiary, QPalette::Window);
    setText(QPalette::Disabled, QPalette::Text, Token::textTertiary, QPalette::Base);
    setText(QPalette::Disabled, QPalette::ButtonText, Token::textTertiary, QPalette::Button);
    // White on the accent, the accent darkened (same hue) where white would not read on it.
    palette.setColor(QPalette::HighlightedText, white(1));
    palette.setColor(QPalette::Highlight, readableOn(role(Token::accent), white(1)));
    // Links are text: the accent in the shade that reads on the theme's surfaces.
    palette.setColor(QPalette::Link, themeTextShade(role(Token::accent), environment));
    palette.setColor(QPalette::Mid, role(Token::separator));
    // Views are drawn as in the active window whether or not theirs is.
    for (int index = 0; index < QPalette::NColorRoles; ++index) {
        // This also covers roles not set above, which come from the default palette and may differ
        // there between the two groups.
        const auto colorRole = QPalette::ColorRole(index);
        palette.setColor(QPalette::Inactive, colorRole, palette.color(QPalette::Active, colorRole));
    }
    return palette;
}

QColor themeTextShade(const QColor& color, const KitEnvironment& environment) {
    using Token = PalvenorThemeColor::Token;
    const PalvenorPalette palette = environment.palette();
    QColor shade = color;
    for (const auto token : {Token::background, Token::sidebar, Token::surface, Token::elevated}) {
        // Each step starts from the shade the last one returned, so adjustments add up across the
        // four surfaces. An earlier surface is not checked again, which relies on the surfaces of
        // a theme being light together or dark together.
        shade = readableOn(shade, palette.color(token, environment.dark()));
    }
    return shade;
}

void applyEnvironmentPalette(QWidget* widget) { widget->setPalette(kitPalette(KitEnvironment::of(widget))); }

// The colour is captured by value, so the paint does not depend on the argument's lifetime.
Paint Paint::fixed(const QColor& color) {
    return Paint([color](const KitEnvironment&) { return color; });
}

Paint Paint::system(SystemColor role, double opacity) {
    return Paint([role, opacity](const KitEnvironment& environment) {
        return withOpacity(systemColor(role, environment.dark()), opacity);
    });
}

Paint Paint::asText() const {
    // Copies the resolver instead of capturing this, so the new paint outlives the one it came
    // from and ignores later assignments to it.
    return Paint([resolver = resolver_](const KitEnvironment& environment) {
        return textShade(resolver(environment), environment.dark());
    });
}

Paint Paint::accentColor() {
    return Paint([](const KitEnvironment& environment) { return environment.accentColor(); });
}

} // namespace palvenor
