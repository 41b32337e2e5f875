#pragma once

#include <QString>

#include <string>

namespace palvenor {

// A menu item's title as written: a menu would read "&" as the mark of a mnemonic.
inline QString menuText(QString title) { return title.replace(QLatin1Char('&'), QStringLiteral("&&")); }
inline QString menuText(const std::string& title) { return menuText(QString::fromStdString(title)); }

}
