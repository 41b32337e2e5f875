#pragma once

// Many rows changing at once under the keyword table on screen, as a user meets them who imports a
// list, through the program's own paths: a file of 1,000 keywords chosen in the keyword screen's
// Import command and confirmed with the preview sheet's Import button, each landing between two
// shown rows of the keyword order; the refresh pass that the import asks for, which reads the
// 1,000 from the App Store on 127.0.0.1 and stores each as the refresh jobs store every read, so
// that with the table sorted by popularity they leave its bottom for their places; and the 1,000
// selected in the table and deleted with its Delete command. Each step writes the figures of
// report() and "<step>Ms", the time until the table showed its end.

#include <filesystem>

#include "app/shell/AppEnvironment.hpp"
#include "bench/LoopbackStore.hpp"
#include "bench/WindowSteps.hpp"

namespace kestravo::bench {

inline constexpr int kLiveChangeRows = 1000;

// Runs the three steps over the own app's table in `window`, which shows all of its `keywords`
// rows in the keyword order; the table ends in the popularity order, the library as it began.
// The store answers the pass's reads.
void runLiveChanges(AppEnvironment& env, QWidget& window, PaintLog& paints, const Figures& figures, int keywords,
                    LoopbackStore& store);

// Deletes the keywords that a run stopped halfway left in the library.
void removeImportedKeywords(const std::filesystem::path& library);

}
