#pragma once

// The keywords section of the main window: the summary strip, the filter status bar and the
// table of the keywords the selected app tracks in the selected market (or the empty state), a
// search field, the toolbar (add keywords, suggestions, filters, More), the one-line message row
// of the keyword model, and the sheets and prompts they open.

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "app/keywords/KeywordSheetRequests.hpp"

class QAbstractButton;
class QLineEdit;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolButton;

namespace kestravo {

class AppContext;
class AppIconSource;
class DiscoveryViewModel;
class KeywordsViewModel;
class InlineBanner;
class KeywordsEmptyView;
class KeywordFiltersView;
class KeywordScreenModel;
class KeywordTableView;
class SummaryStripView;

class KeywordsView : public QWidget {
    Q_OBJECT

public:
    // The sheets that other screens bring; an action whose sheet is missing is offered disabled.
    struct Sheets {
        std::function<QDialog*(KeywordScreenModel&, QWidget*)> suggestions;
        std::function<QDialog*(KeywordScreenModel&, const PickerRequest&, QWidget*)> picker;
        std::function<QDialog*(KeywordScreenModel&, const CopyRequest&, QWidget*)> copy;
        std::function<QDialog*(KeywordScreenModel&, const ImportRequest&, QWidget*)> importPreview;
        // Reads a keyword file into an import request (or an import error).
        std::function<void(KeywordScreenModel&, QWidget*)> importFile;
        std::function<void(KeywordScreenModel&, bool allStores, QWidget*)> exportKeywords;
    };

    // The table's apps show their icons from `icons`, which outlives the view; without one they
    // show none.
    KeywordsView(AppContext& context, KeywordsViewModel& keywords, DiscoveryViewModel& discovery, AppIconSource* icons,
                 Sheets sheets = {}, QWidget* parent = nullptr);
    ~KeywordsView() override;

    KeywordScreenModel& screen() { return *screen_; }
    KeywordTableView* table() const { return table_; }
    QLineEdit* searchField() const { return search_; }
    QMenu* moreMenu() const { return more_; }
    // The add-keywords sheet while it is up.
    QDialog* addKeywordsSheet() const { return addSheet_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeToolbar();
    QWidget* makeContent();
    void fillMoreMenu();
    void reloadIfKeyChanged();
    void showRows();
    void showMessage();
    void showToolbarState();
    KeywordsEmptyView* emptyView();
    // The suggestions button tells what discovery found, or that it is looking.
    void showSuggestionsTitle();
    void presentSheets();
    void presentFilters();
    void presentNewTag();
    template <typename Request>
    void presentRequest(const std::optional<Request>& request, QPointer<QDialog>& shown, QUuid& shownId,
                        const std::function<QDialog*(KeywordScreenModel&, const Request&, QWidget*)>& make,
                        std::function<void()> clear);

    AppContext& context_;
    Sheets sheets_;
    KeywordScreenModel* screen_;
    AppIconSource* icons_;
    std::string loadedKey_;
    QLineEdit* search_ = nullptr;
    QAbstractButton* add_ = nullptr;
    QAbstractButton* suggestions_ = nullptr;
    QToolButton* filters_ = nullptr;
    QMenu* more_ = nullptr;
    InlineBanner* message_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    SummaryStripView* summary_ = nullptr;
    QWidget* statusBar_ = nullptr;
    QLabel* statusText_ = nullptr;
    KeywordTableView* table_ = nullptr;
    // Made when it is first shown.
    KeywordsEmptyView* empty_ = nullptr;
    QPointer<QWidget> filtersPopover_;
    QPointer<QDialog> addSheet_;
    QPointer<QDialog> suggestionsSheet_;
    QPointer<QDialog> pickerSheet_;
    QUuid pickerId_;
    QPointer<QDialog> copySheet_;
    QUuid copyId_;
    QPointer<QDialog> importSheet_;
    QUuid importId_;
    QPointer<QDialog> newTagPrompt_;
};

}
