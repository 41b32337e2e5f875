/*
 * Turns version text into release numbers and pre-release identifiers, and orders two versions by
 * them. Parsing does the checking and strips leading zeros, and the comparison relies on that
 * form: it compares numeric identifiers as digit strings without converting them. Release numbers
 * are compared first, and the pre-release lists matter only when those are equal.
 */
#include "kit/updates/SemanticVersion.hpp"

#include <QRegularExpression>

#include <algorithm>

namespace palvenor {

namespace {

// ASCII digits only, and false for an empty identifier.
bool isNumeric(const QString& identifier) {
    return !identifier.isEmpty() &&
           std::all_of(identifier.begin(), identifier.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Pre-release identifiers: numbers by value and below words, words in ASCII order, and a
// shorter list below a longer one that it begins.
std::strong_ordering comparePreRelease(const QStringList& a, const QStringList& b) {
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
        const bool aNumeric = isNumeric(a[i]);
        const bool bNumeric = isNumeric(b[i]);
        if (aNumeric != bNumeric) return aNumeric ? std::strong_ordering::less : std::strong_ordering::greater;
        if (aNumeric) {
            // With leading zeros gone, more digits means a larger number: "10" beats "9" by
            // length, before their text is compared. This works for identifiers too long for any
            // integer type.
            const auto byLength = a[i].size() <=> b[i].size();
            if (byLength != 0) return byLength;
        }
        const int byText = a[i].compare(b[i]);
        if (byText != 0) return byText < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    return a.size() <=> b.size();
}

// Keeps the last digit, so "007" becomes "7" and "000" becomes "0".
QString withoutLeadingZeros(const QString& digits) {
    qsizetype first = 0;
    while (first + 1 < digits.size() && digits[first] == u'0') ++first;
    return digits.mid(first);
}

} // namespace

std::optional<SemanticVersion> SemanticVersion::parse(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([0-9]+(?:\.[0-9]+)*)(?:-([0-9A-Za-z-]+(?:\.[0-9A-Za-z-]+)*))?(?:\+[0-9A-Za-z-]+(?:\.[0-9A-Za-z-]+)*)?$)"));
    const QString trimmed = text.trimmed();
    const QRegularExpressionMatch match = pattern.match(trimmed);
    if (!match.hasMatch()) return std::nullopt;
    SemanticVersion version;
    // The text keeps its build metadata, so two versions can be equal and still have different
    // texts.
    version.text_ = trimmed;
    for (const QString& part : match.captured(1).split(u'.')) {
        bool ok = false;
        version.release_.push_back(part.toULongLong(&ok));
        // A release number beyond 64 bits rejects the whole text, rather than being capped.
        if (!ok) return std::nullopt;
    }
    if (match.hasCaptured(2)) {
        for (const QString& identifier : match.captured(2).split(u'.')) {
            version.preRelease_ << (isNumeric(identifier) ? withoutLeadingZeros(identifier) : identifier);
        }
    }
    return version;
}

std::strong_ordering SemanticVersion::operator<=>(const SemanticVersion& other) const {
    const size_t count = std::max(release_.size(), other.release_.size());
    for (size_t i = 0; i < count; ++i) {
        const unsigned long long a = i < release_.size() ? release_[i] : 0;
        const unsigned long long b = i < other.release_.size() ? other.release_[i] : 0;
        if (a != b) return a <=> b;
    }
    if (preRelease_.isEmpty() != other.preRelease_.isEmpty()) {
        // "1.2.0" is greater than "1.2.0-beta".
        return preRelease_.isEmpty() ? std::strong_ordering::greater : std::strong_ordering::less;
    }
    return comparePreRelease(preRelease_, other.preRelease_);
}

} // namespace palvenor
