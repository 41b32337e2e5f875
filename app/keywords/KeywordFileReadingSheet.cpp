/*
 * Shows a spinner and the file name in a dialog whose appearance hangs on a timer. openAfter()
 * starts the timer and its timeout opens the sheet, while finish() stops the timer, hides the
 * sheet and deletes it. The sheet must therefore live on the heap, and nobody may use it after
 * finish().
 */
#include "app/keywords/KeywordFileReadingSheet.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/design/BusySpinner.hpp"

namespace kestravo {

using namespace palvenor;

KeywordFileReadingSheet::KeywordFileReadingSheet(const QString& fileName, QWidget* parent) : SheetDialog(parent) {
    const QString reading = readingText(fileName);
    // What a screen reader announces as the sheet opens.
    setWindowTitle(reading);
    setFixedWidth(380);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 18);
    column->setSpacing(18);

    auto* status = new QHBoxLayout();
    status->setSpacing(10);
    status->addWidget(new BusySpinner(16, this));
    auto* line = textLine(reading, PalvenorType::Style::headline, SystemColor::label, this);
    line->setObjectName(QStringLiteral("keywordFileReadingText"));
    // A long name loses its middle, so the word in front and the file's extension stay readable in
    // the fixed width.
    line->setElideMode(Qt::ElideMiddle);
    status->addWidget(line, 1);
    column->addLayout(status);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = cancelButton(QStringLiteral("Cancel"), "keywordFileReadingCancel", this);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    // The one control: the keyboard is on it from the start.
    cancel->setFocus();

    opening_.setSingleShot(true);
    connect(&opening_, &QTimer::timeout, this, &QDialog::open);
}

QString KeywordFileReadingSheet::readingText(const QString& fileName) {
    return QStringLiteral(u"Reading \u201C%1\u201D\u2026").arg(fileName);
}

void KeywordFileReadingSheet::openAfter(std::chrono::milliseconds delay) { opening_.start(delay); }

void KeywordFileReadingSheet::finish() {
    // Stopped first: a timeout before the deferred deletion would open the sheet again.
    opening_.stop();
    // Hiding, unlike reject(), does not report a cancel.
    hide();
    deleteLater();
}

}
