/*
 * Builds the list of help links, putting the app's name into the first two titles and its
 * identifier into their addresses.
 */
#include "kit/ui/PalvenorHelpLink.hpp"

#include "kit/ui/PalvenorLinks.hpp"

namespace palvenor {

// Refreshing a menu pairs items with links by index, so the number and order must not depend on
// the arguments. Only the website entry starts a section.
QList<PalvenorHelpLink> PalvenorHelpLink::standardLinks(const QString& appID, const QString& appName) {
    return {
        {appName + QStringLiteral(" Documentation"), QStringLiteral("Docs"), PalvenorLinks::docs(appID), false},
        {appName + QStringLiteral(" Guides"), QStringLiteral("Guides"), PalvenorLinks::guides(appID), false},
        {QStringLiteral("Contact Support"), QStringLiteral("Support"), PalvenorLinks::support(), false},
        {QStringLiteral("Palvenor Website"), QStringLiteral("Website"), PalvenorLinks::website(), true},
        {QStringLiteral("Terms of Use"), QStringLiteral("Terms"), PalvenorLinks::terms(), false},
        {QStringLiteral("Privacy Policy"), QStringLiteral("Privacy"), PalvenorLinks::privacy(), false},
    };
}

} // namespace palvenor
