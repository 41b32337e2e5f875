#pragma once

// Says that a keyword file chosen for import is being read, for a read that takes a while (a slow
// or silent network share). Cancel or Escape rejects it; whoever reads the file drops the read then.

#include <QTimer>

#include <chrono>

#include "app/design/SheetDialog.hpp"

namespace kestravo {

class KeywordFileReadingSheet : public SheetDialog {
    Q_OBJECT

public:
    explicit KeywordFileReadingSheet(const QString& fileName, QWidget* parent = nullptr);

    // "Reading “keywords.csv”…"
    static QString readingText(const QString& fileName);

    // Opens the sheet once `delay` has passed, unless the read ended before: a quick read shows
    // nothing.
    void openAfter(std::chrono::milliseconds delay);
    // The read ended: the sheet closes, or never opens, and goes.
    void finish();

private:
    QTimer opening_;
};

}
