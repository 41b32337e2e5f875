#pragma once

#include <QWidget>

#include <optional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;

namespace kestravo {

class KeywordsViewModel;

// The filter panel: every edit writes the keyword model's filters at once.
class KeywordFiltersView : public QWidget {
    Q_OBJECT

public:
    explicit KeywordFiltersView(KeywordsViewModel& keywords, QWidget* parent = nullptr);

    // Reads a bound field: an empty field is no bound, anything but a whole number none either.
    static std::optional<std::int64_t> parseBound(const QString& text);

    QAbstractButton* clearButton() const { return clear_; }

private:
    void showFilters();
    void rebuildTags();
    QLineEdit* boundField(const QString& placeholder, const QString& name);

    KeywordsViewModel& keywords_;
    QLineEdit* minPopularity_;
    QLineEdit* maxPopularity_;
    QLineEdit* minDifficulty_;
    QLineEdit* maxDifficulty_;
    QCheckBox* rankedOnly_;
    QComboBox* rank_;
    QWidget* tagsSection_;
    QFormLayout* tags_;
    QAbstractButton* clear_;
};

}
