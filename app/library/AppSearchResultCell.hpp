#pragma once

#include <QWidget>

#include "app/format/AppSearchText.hpp"
#include "app/library/AppSearchViewModel.hpp"

namespace kestravo {

class AppIconSource;
class MarkedName;

// One result of the App Store search: icon, rank, name with the query's words marked,
// developer, figures, and the actions (ranking keywords, the App Store page, adding the app).
class AppSearchResultCell : public QWidget {
    Q_OBJECT

public:
    AppSearchResultCell(const AppSearchViewModel::Result& result, const QString& query, bool alreadyAdded,
                        AppIconSource* icons, QWidget* parent = nullptr);

    const StoreApp& app() const { return app_; }
    // Marks the words of another query in the name.
    void setQuery(const QString& query);
    // Where the name is marked.
    std::vector<TextRange> nameMarks() const;

Q_SIGNALS:
    void showKeywords(const kestravo::StoreApp& app);
    void openInAppStore(const kestravo::StoreApp& app);
    void add(const kestravo::StoreApp& app, bool isOwn);

private:
    StoreApp app_;
    MarkedName* title_;
};

}
