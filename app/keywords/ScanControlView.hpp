#pragma once

// The suggestions sheet's scan control: while discovery scans, a spinner, how far it got and
// Stop; otherwise "Find More", whose menu also offers the deep scan.

#include <QWidget>

class QLabel;
class QStackedWidget;
class QToolButton;

namespace kestravo {

class KeywordScreenModel;

class ScanControlView : public QWidget {
    Q_OBJECT

public:
    static inline const QString kFindMoreHelp = QStringLiteral(
        "Check more candidate keywords: your name, subtitle and description, their App Store autocomplete, the "
        "keyword database, your category's top terms, and the titles of apps ranking next to you.");

    explicit ScanControlView(KeywordScreenModel& screen, QWidget* parent = nullptr);

    // "Scanning 12/80".
    static QString scanningText(std::int64_t checked, std::int64_t total);

private:
    void showProgress();

    KeywordScreenModel& screen_;
    QStackedWidget* stack_;
    QWidget* running_;
    QLabel* scanning_;
    QToolButton* findMore_;
};

}
