#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace palvenor {
class HazelCapsuleButton;
class KitLabel;
}

namespace kestravo {

class AppleAdsSettingsViewModel;

// The settings window's Apple Ads pane: connecting Apple Search Ads in four numbered steps
// (generate a key, enter the API details, test the connection, save and sync), the model's last
// success and failure lines, and where the keyword screens' popularity figures come from.
class AppleAdsSettingsView : public QWidget {
    Q_OBJECT

public:
    explicit AppleAdsSettingsView(AppleAdsSettingsViewModel& model, QWidget* parent = nullptr);

private:
    QWidget* keySection();
    QWidget* detailsSection();
    QWidget* testSection();
    QWidget* saveSection();
    void showCredentials();
    void showPublicKey();
    void showAccounts();
    void showMessages();
    void showButtons();

    AppleAdsSettingsViewModel& model_;
    QWidget* publicKeyRows_ = nullptr;
    QPlainTextEdit* publicKey_ = nullptr;
    QLineEdit* clientId_ = nullptr;
    QLineEdit* teamId_ = nullptr;
    QLineEdit* keyId_ = nullptr;
    palvenor::HazelCapsuleButton* test_ = nullptr;
    QWidget* accountRow_ = nullptr;
    QComboBox* account_ = nullptr;
    palvenor::HazelCapsuleButton* save_ = nullptr;
    palvenor::HazelCapsuleButton* sync_ = nullptr;
    palvenor::KitLabel* status_ = nullptr;
    palvenor::KitLabel* error_ = nullptr;
};

}
