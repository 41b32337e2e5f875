#pragma once

#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

#include "models/AppID.hpp"
#include "models/RankedSearch.hpp"

namespace kestravo {

class AppIconSource;

// How many icons a strip shows (at most five) and the "+N" after them: only when a total is
// known and exceeds the icons shown.
struct AppIconStripCounts {
    std::size_t shown = 0;
    std::optional<std::int64_t> overflow;

    static AppIconStripCounts of(std::size_t apps, std::optional<std::int64_t> total);
};

// A row of app icons, the highlighted app ringed in the accent, each named in its help text.
class AppIconStrip : public QWidget {
    Q_OBJECT

public:
    static constexpr std::size_t kMostIcons = 5;

    AppIconStrip(const std::vector<Competitor>& apps, std::optional<std::int64_t> total, std::optional<AppID> highlight,
                 double size, AppIconSource* source, QWidget* parent = nullptr);

    const AppIconStripCounts& counts() const { return counts_; }

private:
    AppIconStripCounts counts_;
};

}
