#pragma once

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "models/AppID.hpp"
#include "models/RankedSearch.hpp"

namespace kestravo {

class AppIconSource;

// The apps of a keyword's newest read as a ranked list: rank, icon, name and developer, rating
// and count; the inspected app's row tinted and marked "You", a sign on apps whose name holds
// the keyword. Read-only.
class CompetitorListView : public QWidget {
    Q_OBJECT

public:
    CompetitorListView(const std::vector<Competitor>& competitors, const std::string& keyword,
                       std::optional<AppID> highlight, AppIconSource* icons, QWidget* parent = nullptr);
};

}
