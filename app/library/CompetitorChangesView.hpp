#pragma once

#include <QWidget>

#include <vector>

#include "engine/research/MetadataChange.hpp"

class QVBoxLayout;

namespace kestravo {

// "Recent metadata changes": the first five title and subtitle changes, each as its field,
// the old value struck through, an arrow and the new value. Hidden while there are none.
class CompetitorChangesView : public QWidget {
    Q_OBJECT

public:
    static constexpr std::size_t kShown = 5;

    explicit CompetitorChangesView(QWidget* parent = nullptr);

    void setChanges(const std::vector<MetadataChange>& changes);

private:
    QVBoxLayout* lines_;
};

}
