/*
 * Lays out a scrolling form whose sections are wired to one view model. Clicks and typed text go
 * to the model's methods; its change signals come back to the show methods, which read the current
 * state from the model again instead of taking it from the signal. The constructor builds the
 * sections first, then connects, then calls the show methods, because these use widget pointers
 * that the section builders fill in. The model is held by reference and has to stay alive while
 * the pane can still take input.
 */
#include "app/appleads/AppleAdsSettingsView.hpp"

#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/appleads/AppleAdsSettingsViewModel.hpp"
#include "app/design/DesignKit.hpp"
#include "app/design/FieldText.hpp"
#include "app/design/ScrollColumn.hpp"
#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/HazelSurfaces.hpp"
#include "kit/ui/KitLabel.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

// The snapshot of this pane is registered as 480 by 560 too, so a change of size has to be made in
// both places.
constexpr int kWidth = 480;
constexpr int kHeight = 560;
constexpr int kKeyHeight = 70;
constexpr double kKeyRadius = 6;

QString toQString(const std::string& text) { return QString::fromStdString(text); }

KitLabel* note(const QString& text, QWidget* parent) {
    auto* label =
        new KitLabel(text, rampFont(PalvenorType::Style::callout), Paint::system(SystemColor::secondaryLabel), parent);
    // The pane has a fixed width and no horizontal scroll bar, so the long help texts have to wrap
    // to stay readable.
    label->setWordWrap(true);
    return label;
}

HazelCapsuleButton* button(
    const QString& title, const char* name, QWidget* parent,
    HazelCapsuleButtonStyle::Prominence prominence = HazelCapsuleButtonStyle::Prominence::secondary) {
    auto* button =
        new HazelCapsuleButton(title, hazelCapsule(prominence, HazelCapsuleButtonStyle::Size::regular), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// A titled group of rows.
QWidget* section(const QString& title, QWidget* parent, QVBoxLayout*& rows) {
    auto* group = new QWidget(parent);
    // Handed back through the reference so that the caller can add rows below the headline. The
    // group owns the layout, so callers must not delete it.
    rows = new QVBoxLayout(group);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    rows->addWidget(
        new KitLabel(title, rampFont(PalvenorType::Style::headline), Paint::system(SystemColor::label), group));
    return group;
}

// The public key's frame: a thin rounded outline in the secondary colour.
class KeyFrame : public QWidget {
public:
    KeyFrame(QWidget* content, QWidget* parent) : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(4, 4, 4, 4);
        // Taking the content into the layout also makes it a child of this frame, whatever parent
        // it was created with.
        layout->addWidget(content);
        // The height stays the same for any key: 70 less the margins of 4 above and below leaves
        // 62 for the text, and a longer key scrolls inside its editor.
        setFixedHeight(kKeyHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Worked out on each paint and not stored, so a repaint after a switch between light and
        // dark picks up the right colour.
        const QColor stroke =
            withOpacity(systemColor(SystemColor::secondaryLabel, KitEnvironment::of(this).dark()), 0.3);
        paintInnerBorder(painter, rect(), kKeyRadius, stroke, 1);
    }
};

}

AppleAdsSettingsView::AppleAdsSettingsView(AppleAdsSettingsViewModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    setFixedSize(kWidth, kHeight);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new ScrollColumn(QStringLiteral("Apple Ads"), this);
    scroll->setObjectName(QStringLiteral("appleAdsScroll"));
    // Anything wider than the pane would be out of reach, so new rows have to fit or wrap.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    auto* form = new QWidget(scroll);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(20);
    // The section methods also set members such as publicKey_, account_ and test_, which the show
    // methods use without a null check, so they have to run before the first show call. Each
    // section starts as a child of the pane and moves to the form when the column takes it.
    column->addWidget(keySection());
    column->addWidget(detailsSection());
    column->addWidget(testSection());
    column->addWidget(saveSection());
    status_ = note(QString(), form);
    status_->setObjectName(QStringLiteral("appleAdsStatus"));
    column->addWidget(status_);
    error_ =
        new KitLabel(QString(), rampFont(PalvenorType::Style::callout), Paint::system(SystemColor::red).asText(), form);
    error_->setObjectName(QStringLiteral("appleAdsError"));
    error_->setWordWrap(true);
    column->addWidget(error_);
    QVBoxLayout* about = nullptr;
    column->addWidget(section(QStringLiteral("About popularity sources"), form, about));
    about->addWidget(
        note(QStringLiteral(u"When Apple Ads is connected, terms in Apple's weekly top-terms dataset show "
                            u"Apple's value with a checkmark. Terms that are absent but have a known genre "
                            u"floor are shown as \u2248 and capped just below that floor; everything else "
                            u"is our estimate (\u2248)."),
             form));
    // Takes up the spare height, so that the sections stay together at the top when rows are
    // hidden.
    column->addStretch();
    scroll->setWidget(form);

    connect(&model_, &AppleAdsSettingsViewModel::credentialsChanged, this, &AppleAdsSettingsView::showCredentials);
    connect(&model_, &AppleAdsSettingsViewModel::publicKeyChanged, this, &AppleAdsSettingsView::showPublicKey);
    // The list and the selection are announced separately, and both rebuild the picker. A test
    // sets the selection first, when the new id may not be in the old list yet; the rebuild that
    // follows the new list then finds it.
    connect(&model_, &AppleAdsSettingsViewModel::accountsChanged, this, &AppleAdsSettingsView::showAccounts);
    connect(&model_, &AppleAdsSettingsViewModel::selectedAccountChanged, this, &AppleAdsSettingsView::showAccounts);
    connect(&model_, &AppleAdsSettingsViewModel::statusMessageChanged, this, &AppleAdsSettingsView::showMessages);
    connect(&model_, &AppleAdsSettingsViewModel::errorMessageChanged, this, &AppleAdsSettingsView::showMessages);
    connect(&model_, &AppleAdsSettingsViewModel::busyChanged, this, &AppleAdsSettingsView::showButtons);
    // The signals report only later changes, so the present state is shown once by hand.
    // showButtons needs no call of its own, because showCredentials ends with it.
    showCredentials();
    showPublicKey();
    showAccounts();
    showMessages();
}

QWidget* AppleAdsSettingsView::keySection() {
    QVBoxLayout* rows = nullptr;
    QWidget* group = section(QStringLiteral("1. Generate a key"), this, rows);
    auto* generate = button(QStringLiteral("Generate key"), "appleAdsGenerateKey", group);
    rows->addWidget(generate, 0, Qt::AlignLeft);

    // One container for the instructions, the key and the copy button, so that showPublicKey can
    // hide or show them together.
    publicKeyRows_ = new QWidget(group);
    publicKeyRows_->setObjectName(QStringLiteral("appleAdsPublicKeyRows"));
    auto* keyRows = new QVBoxLayout(publicKeyRows_);
    keyRows->setContentsMargins(0, 0, 0, 0);
    keyRows->setSpacing(8);
    keyRows->addWidget(
        note(QStringLiteral("Copy this public key, then in Apple Ads go to Account Settings > User "
                            "Management, invite an API user with the 'API Account Read Only' role, accept "
                            "the invite, open Account Settings > API, and paste the key."),
             publicKeyRows_));
    publicKey_ = new QPlainTextEdit(publicKeyRows_);
    publicKey_->setObjectName(QStringLiteral("appleAdsPublicKey"));
    publicKey_->setAccessibleName(QStringLiteral("Public key"));
    publicKey_->setReadOnly(true);
    // KeyFrame draws the outline, so the editor's own frame would be a second one.
    publicKey_->setFrameShape(QFrame::NoFrame);
    publicKey_->setFont(rampFont(PalvenorType::Style::monoSmall));
    keyRows->addWidget(new KeyFrame(publicKey_, publicKeyRows_));
    auto* copy = button(QStringLiteral("Copy public key"), "appleAdsCopyPublicKey", publicKeyRows_);
    keyRows->addWidget(copy, 0, Qt::AlignLeft);
    rows->addWidget(publicKeyRows_);

    // Each click replaces the pair, after which a public key copied earlier no longer belongs to
    // the private key in the model.
    connect(generate, &QAbstractButton::clicked, &model_, &AppleAdsSettingsViewModel::generateKey);
    connect(copy, &QAbstractButton::clicked, this, [this] {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        // Taken from the model and not from the editor, so the whole key is copied whatever is
        // selected there.
        clipboard->setText(toQString(model_.publicKeyPEM()));
    });
    return group;
}

QWidget* AppleAdsSettingsView::detailsSection() {
    QVBoxLayout* rows = nullptr;
    QWidget* group = section(QStringLiteral("2. Enter your API details"), this, rows);
    auto* fields = new QFormLayout();
    fields->setSpacing(8);
    // Captures by reference because it is called only within this method. The setter is passed as
    // a member pointer, which lets the three fields share the same wiring.
    const auto field = [&](const QString& title, const char* name,
                           void (AppleAdsSettingsViewModel::*write)(std::string)) {
        auto* edit = new QLineEdit(group);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setAccessibleName(title);
        // This callback lives on with the field, so it copies the setter pointer. Text typed here
        // comes back through credentialsChanged and showCredentials; the setter emits nothing for
        // an equal value, which keeps that round trip from repeating.
        bindFieldText(edit, [this, write](const QString& text) { (model_.*write)(text.toStdString()); });
        fields->addRow(title, edit);
        return edit;
    };
    clientId_ = field(QStringLiteral("Client ID"), "appleAdsClientId", &AppleAdsSettingsViewModel::setClientId);
    teamId_ = field(QStringLiteral("Team ID"), "appleAdsTeamId", &AppleAdsSettingsViewModel::setTeamId);
    keyId_ = field(QStringLiteral("Key ID"), "appleAdsKeyId", &AppleAdsSettingsViewModel::setKeyId);
    rows->addLayout(fields);
    return group;
}

QWidget* AppleAdsSettingsView::testSection() {
    QVBoxLayout* rows = nullptr;
    QWidget* group = section(QStringLiteral("3. Test the connection"), this, rows);
    test_ = button(QStringLiteral("Test connection"), "appleAdsTest", group);
    rows->addWidget(test_, 0, Qt::AlignLeft);
    // Holds the label together with the picker, so that both disappear while there are no accounts
    // to choose from.
    accountRow_ = new QWidget(group);
    auto* picker = new QFormLayout(accountRow_);
    picker->setContentsMargins(0, 0, 0, 0);
    account_ = new QComboBox(accountRow_);
    account_->setObjectName(QStringLiteral("appleAdsAccount"));
    account_->setAccessibleName(QStringLiteral("Ad account"));
    picker->addRow(QStringLiteral("Ad account"), account_);
    rows->addWidget(accountRow_);

    connect(test_, &QAbstractButton::clicked, &model_, &AppleAdsSettingsViewModel::testConnection);
    // activated fires only when the user picks an entry, so refilling the list in showAccounts
    // does not write a selection back to the model. The id travels as item data, since the visible
    // text is the account's name.
    connect(account_, &QComboBox::activated, this,
            [this](int index) { model_.setSelectedAccountId(account_->itemData(index).toString().toStdString()); });
    return group;
}

QWidget* AppleAdsSettingsView::saveSection() {
    QVBoxLayout* rows = nullptr;
    QWidget* group = section(QStringLiteral("4. Save and sync"), this, rows);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    save_ = button(QStringLiteral("Save credentials"), "appleAdsSave", group);
    sync_ = button(QStringLiteral("Sync now"), "appleAdsSync", group);
    // Within this method the local name hides QObject::disconnect. The button needs no member
    // because showButtons leaves it alone: it stays enabled even when the saved credentials cannot
    // be read, so that they can still be removed.
    auto* disconnect =
        button(QStringLiteral("Disconnect"), "appleAdsDisconnect", group, HazelCapsuleButtonStyle::Prominence::accent);
    // Destructive: the filled capsule in red.
    setEnvironmentModifier(disconnect, QStringLiteral("destructive"), [](KitEnvironment& environment) {
        // Red is looked up for the mode of the environment passed in, not fixed when the button is
        // made.
        environment.tint = systemColor(SystemColor::red, environment.dark());
    });
    for (auto* each : {save_, sync_, disconnect}) buttons->addWidget(each);
    buttons->addStretch();
    rows->addLayout(buttons);

    connect(save_, &QAbstractButton::clicked, &model_, &AppleAdsSettingsViewModel::save);
    connect(sync_, &QAbstractButton::clicked, &model_, &AppleAdsSettingsViewModel::sync);
    connect(disconnect, &QAbstractButton::clicked, &model_, &AppleAdsSettingsViewModel::disconnect);
    return group;
}

void AppleAdsSettingsView::showCredentials() {
    const std::pair<QLineEdit*, const std::string*> fields[] = {
        {clientId_, &model_.clientId()}, {teamId_, &model_.teamId()}, {keyId_, &model_.keyId()}};
    for (const auto& [edit, value] : fields) showFieldText(edit, toQString(*value));
    // The buttons depend on the same values. Generating a key also arrives here, since canConnect
    // asks for a private key as well.
    showButtons();
}

void AppleAdsSettingsView::showPublicKey() {
    publicKey_->setPlainText(toQString(model_.publicKeyPEM()));
    // Only key generation sets the public key, so credentials loaded from the secret store leave
    // these rows hidden although a private key is present.
    publicKeyRows_->setVisible(!model_.publicKeyPEM().empty());
}

void AppleAdsSettingsView::showAccounts() {
    // Clearing and refilling moves the current index; the blocker keeps those steps from being
    // signalled until the method returns.
    const QSignalBlocker quiet(account_);
    account_->clear();
    for (const auto& account : model_.accounts()) account_->addItem(toQString(account.name), toQString(account.id));
    const auto& selected = model_.selectedAccountId();
    // Without a selection, or with an id that is not in the list, the index is -1 and the picker
    // shows no choice. That happens when a saved account id is restored before a test has listed
    // the accounts: findData searches an empty list.
    account_->setCurrentIndex(selected ? account_->findData(toQString(*selected)) : -1);
    accountRow_->setVisible(!model_.accounts().empty());
}

void AppleAdsSettingsView::showMessages() {
    // An absent message empties its label and hides it, so it takes no room in the column. The two
    // lines are independent: a failed test leaves an earlier success line standing, and both are
    // then visible.
    status_->setText(toQString(model_.statusMessage().value_or("")));
    status_->setVisible(model_.statusMessage().has_value());
    error_->setText(toQString(model_.errorMessage().value_or("")));
    error_->setVisible(model_.errorMessage().has_value());
}

void AppleAdsSettingsView::showButtons() {
    // The three rules differ on purpose. A test needs complete fields and no other test or sync
    // under way. Saving needs only complete fields, as it does not count as busy. A sync works
    // with the stored credentials, so unfinished fields do not hold it back.
    test_->setEnabled(model_.canConnect() && !model_.isBusy());
    save_->setEnabled(model_.canConnect());
    sync_->setEnabled(!model_.isBusy());
}

}
