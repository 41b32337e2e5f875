#pragma once

#include <QWidget>

#include <optional>

#include "models/AppID.hpp"

class QLineEdit;

namespace palvenor {
class HazelCapsuleButton;
}

namespace kestravo {

class BusySpinner;
class RatingsViewModel;

// The ratings screen: the selected app's ratings per storefront with totals on the left, the
// history of all storefronts or of one on the right, and a bar with the storefront search and the
// button that collects today's ratings. While shown, it loads the app it is given and collects the
// ratings of an app that was never collected.
class RatingsView : public QWidget {
    Q_OBJECT

public:
    explicit RatingsView(RatingsViewModel& model, QWidget* parent = nullptr);

    // The app selected in the sidebar.
    void setSelectedApp(std::optional<AppID> app);
    const std::optional<AppID>& selectedApp() const { return app_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* toolbar();
    void showUpdateButton();
    void reload();

    RatingsViewModel& model_;
    std::optional<AppID> app_;
    QLineEdit* search_ = nullptr;
    BusySpinner* updating_ = nullptr;
    palvenor::HazelCapsuleButton* update_ = nullptr;
};

}
