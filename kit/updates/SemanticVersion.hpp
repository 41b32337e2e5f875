#pragma once

#include <QString>
#include <QStringList>

#include <compare>
#include <optional>
#include <vector>

namespace palvenor {

// A version in semantic version order: dot-separated release numbers (as many as the feed
// writes; a missing one counts as 0, so "1.2" equals "1.2.0"), then an optional pre-release
// after "-", which ranks below the release itself. Build metadata after "+" is ignored.
class SemanticVersion {
public:
    // None when the text is not such a version.
    static std::optional<SemanticVersion> parse(const QString& text);

    std::strong_ordering operator<=>(const SemanticVersion& other) const;
    bool operator==(const SemanticVersion& other) const { return (*this <=> other) == 0; }

    const QString& text() const { return text_; }

private:
    QString text_;
    std::vector<unsigned long long> release_;
    QStringList preRelease_;
};

} // namespace palvenor
