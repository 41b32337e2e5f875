#include "sources/HttpDate.hpp"

#include <array>
#include <charconv>

namespace kestravo {
namespace {

constexpr std::array<std::string_view, 7> kWeekdays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool literal(std::string_view expected) {
        if (!text_.starts_with(expected)) return false;
        text_.remove_prefix(expected.size());
        return true;
    }

    template <std::size_t N> std::optional<int> word(const std::array<std::string_view, N>& words) {
        for (std::size_t i = 0; i < N; ++i) {
            if (literal(words[i])) return static_cast<int>(i);
        }
        return std::nullopt;
    }

    std::optional<int> digits(std::size_t least, std::size_t most) {
        std::size_t count = 0;
        while (count < most && count < text_.size() && text_[count] >= '0' && text_[count] <= '9') ++count;
        if (count < least) return std::nullopt;
        int value = 0;
        std::from_chars(text_.data(), text_.data() + count, value);
        text_.remove_prefix(count);
        return value;
    }

    bool atEnd() const { return text_.empty(); }

private:
    std::string_view text_;
};

} // namespace

std::optional<Date> parseHttpDate(std::string_view text) {
    Reader r(text);
    if (!r.word(kWeekdays) || !r.literal(", ")) return std::nullopt;
    const auto day = r.digits(1, 2);
    if (!day || !r.literal(" ")) return std::nullopt;
    const auto month = r.word(kMonths);
    if (!month || !r.literal(" ")) return std::nullopt;
    const auto year = r.digits(4, 4);
    if (!year || !r.literal(" ")) return std::nullopt;
    const auto hour = r.digits(2, 2);
    if (!hour || !r.literal(":")) return std::nullopt;
    const auto minute = r.digits(2, 2);
    if (!minute || !r.literal(":")) return std::nullopt;
    const auto second = r.digits(2, 2);
    if (!second || !r.literal(" ") || !(r.literal("GMT") || r.literal("UTC")) || !r.atEnd()) return std::nullopt;
    if (*hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(*year), std::chrono::month(*month + 1),
                                           std::chrono::day(*day)};
    if (!date.ok()) return std::nullopt;
    return Date(std::chrono::sys_days(date)) + std::chrono::hours(*hour) + std::chrono::minutes(*minute) +
           std::chrono::seconds(*second);
}

}
