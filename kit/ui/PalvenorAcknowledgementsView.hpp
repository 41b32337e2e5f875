#pragma once

#include <QPlainTextEdit>

namespace palvenor {

// The application's acknowledgements (the works of others it bundles and their licences) as it
// ships them: plain text in a read-only, scrolling window of its own.
class PalvenorAcknowledgementsView : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit PalvenorAcknowledgementsView(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {600, 640}; }
};

} // namespace palvenor
