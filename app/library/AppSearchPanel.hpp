#pragma once

#include <QPointer>

#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/design/SheetDialog.hpp"
#include "app/pickers/KeywordPickerSheet.hpp"
#include "engine/EngineContainer.hpp"
#include "models/StoreApp.hpp"

class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace palvenor {
class PalvenorEmptyState;
}

namespace kestravo {

class AppIconSource;
class AppSearchViewModel;
class CountryMenuView;
class KeywordPickerModel;

// The App Store search as a sheet over its long-lived model: the query with the platform and
// storefront, the results in App Store order, and per result its ranking keywords, its App Store
// page and adding it to the library. Typing never searches; Return and a change of platform or
// storefront do.
class AppSearchPanel : public SheetDialog {
    Q_OBJECT

public:
    // What the panel asks of the library and the window.
    struct Library {
        // Adds the app by its App Store address in the storefront; calls `done` with its
        // identifier, or none when it failed (the library reports why).
        std::function<void(const std::string& reference, const std::string& country, bool isOwn, StorePlatform platform,
                           std::function<void(std::optional<AppID>)> done)>
            addApp;
        // Tracks chosen keywords for the window's selected app in its market; calls `done` after.
        std::function<void(std::vector<std::string> terms, std::function<void()> done)> addKeywords;
    };

    // The window as the panel opens: its storefront, the selected app's platform and the apps
    // the library tracks.
    struct Opening {
        std::string country;
        StorePlatform platform = StorePlatform::iphone;
        std::unordered_set<AppID> trackedIds;
    };

    AppSearchPanel(AppSearchViewModel& model, EngineContainer container, Library library, AppIconSource* icons,
                   QWidget* parent = nullptr);

    // The opening steps: focus on the field, then the window's storefront and platform (a change
    // searches again) and the tracked apps.
    void open(const Opening& opening);

    KeywordPickerSheet* keywordsSheet() const { return keywordsSheet_; }

private:
    QLayout* makeSearchRow();
    QWidget* makeQueryField();
    QWidget* makeContent();
    QLayout* makeFooter();
    void connectModel();
    void refreshContent();
    void refreshResults();
    void showKeywords(const StoreApp& app);
    void addApp(const StoreApp& app, bool isOwn);
    void openInAppStore(const StoreApp& app);

    AppSearchViewModel& model_;
    EngineContainer container_;
    Library library_;
    AppIconSource* icons_;
    std::unordered_set<AppID> addedIds_;
    QLineEdit* query_;
    QWidget* busy_;
    QComboBox* platform_;
    CountryMenuView* country_;
    QStackedWidget* content_;
    palvenor::PalvenorEmptyState* failure_;
    palvenor::PalvenorEmptyState* empty_;
    QScrollArea* scroll_;
    QWidget* list_;
    QVBoxLayout* rows_;
    QLabel* count_;
    KeywordPickerModel* keywordsModel_ = nullptr;
    QPointer<KeywordPickerSheet> keywordsSheet_;
};

}
