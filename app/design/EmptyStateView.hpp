#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace kestravo {

// The centred placeholder of an empty list or panel: a symbol, a title and one line of
// description, and room for an action below them.
class EmptyStateView : public QWidget {
    Q_OBJECT

public:
    EmptyStateView(const QString& symbol, const QString& title, const QString& description, QWidget* parent = nullptr);

    // Places a control (a button, say) under the description.
    void addAction(QWidget* action);
    void setTitle(const QString& title);

private:
    QVBoxLayout* column_;
    QLabel* title_;
};

}
