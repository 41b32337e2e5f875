#include "app/keywords/KeywordSuggestionsSheet.hpp"

#include "app/keywords/KeywordScreenModel.hpp"
#include "app/keywords/ScanControlView.hpp"
#include "app/pickers/KeywordPickerSheet.hpp"
#include "app/keywords/DiscoveryViewModel.hpp"
#include "app/context/AppContext.hpp"

namespace kestravo {

QDialog* makeKeywordSuggestionsSheet(KeywordScreenModel& screen, QWidget* parent) {
    DiscoveryViewModel& discovery = screen.discovery();
    auto* sheet = new KeywordPickerSheet(
        QStringLiteral("Keyword Suggestions"), screen.suggestionsSubtitle(), discovery.picker(),
        [&screen](std::vector<std::string> terms, std::function<void()> done) {
            screen.addPickedKeywords(terms, std::move(done));
        },
        // The scan is the discovery model's, not the sheet's: it goes on when the sheet closes,
        // and a sheet opened again shows it running.
        new ScanControlView(screen), parent);
    sheet->setObjectName(QStringLiteral("keywordSuggestionsSheet"));
    QObject::connect(&discovery, &DiscoveryViewModel::foundChanged, sheet,
                     [sheet, &screen] { sheet->setSubtitle(screen.suggestionsSubtitle()); });
    return sheet;
}

}
