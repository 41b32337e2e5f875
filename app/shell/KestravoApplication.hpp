#pragma once

// The program: the application object, then either snapshot mode or, for one running copy per
// user, the main window over the user's database.

#include <QString>

class QObject;

namespace palvenor {
class PalvenorOnboardingPresenter;
}

namespace kestravo {

inline const QString kOnboardingShownKey = QStringLiteral("Kestravo.onboardingShown");

int runKestravo(int argc, char* argv[]);

// Tells the family kit who the program is (name, slug, version) and starts its updater with the
// program's feed. Before any window is built.
void wireFamilyKit();

// The kit's three onboarding pages in a window of their own, shown once per user.
palvenor::PalvenorOnboardingPresenter* makeOnboardingPresenter(QObject* parent);

}
