#pragma once

// Many rows changing at once under the keyword table on screen, as a user meets it who imports a
// list: 1,000 keywords imported, each landing between two shown rows of the keyword order; a pass
// that gives each of them its first score and rank, one commit a keyword as the refresh jobs
// write, so that they leave the bottom of the popularity order for their places; and the 1,000
// selected and deleted. Each step writes "<step>StallMs", "<step>BusyMs" and "<step>Ms", the time
// until the table showed its end.

#include <filesystem>

#include <QTableView>

#include "app/shell/AppEnvironment.hpp"
#include "bench/WindowSteps.hpp"

namespace kestravo::bench {

inline constexpr int kLiveChangeRows = 1000;

// Runs the three steps over the own app's table, which shows all of its `keywords` rows in the
// keyword order; the table ends in the popularity order, the library as it began.
void runLiveChanges(AppEnvironment& env, QTableView& table, PaintLog& paints, const Figures& figures, int keywords);

// Deletes the keywords that a run stopped halfway left in the library.
void removeImportedKeywords(const std::filesystem::path& library);

}
