#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace palvenor {

// The application's acknowledgements (the works of others it bundles and their licences) as it
// ships them: plain read-only text that scrolls, in a window of its own that assistive technology
// meets as a window.
class PalvenorAcknowledgementsView : public QWidget {
    Q_OBJECT

public:
    explicit PalvenorAcknowledgementsView(const QString& text, QWidget* parent = nullptr);

    QPlainTextEdit* textView() const { return text_; }
    QSize sizeHint() const override { return {600, 640}; }

private:
    QPlainTextEdit* text_;
};

} // namespace palvenor
