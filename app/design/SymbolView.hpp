#pragma once

#include <QWidget>

#include "kit/ui/KitEnvironment.hpp"

namespace kestravo {

// One symbol of the symbol tables, drawn square at a size in points in a colour of its
// environment.
class SymbolView : public QWidget {
    Q_OBJECT

public:
    SymbolView(const QString& symbol, double size, palvenor::Paint color, QWidget* parent = nullptr);

    const QString& symbol() const { return symbol_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    double size_;
    palvenor::Paint color_;
};

}
