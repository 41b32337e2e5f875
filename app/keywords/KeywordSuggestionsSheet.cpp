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
        new ScanControlView(screen), parent);
    sheet->setObjectName(QStringLiteral("keywordSuggestionsSheet"));
    // The scan is the sheet's work: it ends with the sheet. Adding reads the list again after
    // the sheet closes, so only the scan stops.
    QObject::connect(sheet, &QDialog::finished, &discovery, &DiscoveryViewModel::stopScan);
    QObject::connect(&discovery, &DiscoveryViewModel::foundChanged, sheet,
                     [sheet, &screen] { sheet->setSubtitle(screen.suggestionsSubtitle()); });
    return sheet;
}

}
