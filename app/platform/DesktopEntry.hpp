#pragma once

#include <QString>

namespace kestravo::DesktopEntry {

// The name the desktop knows the program by: its name on the session bus and the base name of its
// desktop entry, icon and metainfo, which the install rules give them (KESTRAVO_APP_ID).
inline const QString id = QStringLiteral("com.kestravo.Kestravo");

}
