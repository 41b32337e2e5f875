#pragma once

#include <QWidget>

class QLabel;

namespace kestravo {

// The outcome of a sheet's action under its form: a green check with what was done, or a red
// mark with what failed. Hidden while it has no text.
class OutcomeLine : public QWidget {
    Q_OBJECT

public:
    enum class Kind { success, failure };

    explicit OutcomeLine(Kind kind, QWidget* parent = nullptr);

    void setText(const QString& text);
    QLabel* label() const { return label_; }

private:
    QLabel* label_;
};

}
