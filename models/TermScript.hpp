#pragma once

#include <string_view>

#include "models/EnumWords.hpp"

namespace kestravo {

// The writing script of a term, decided by its first letter.
enum class TermScript { latin, cyrillic, arabic, hebrew, devanagari, thai, han, kana, hangul, other };

template <> struct EnumWords<TermScript> {
    static constexpr std::array<std::pair<TermScript, std::string_view>, 10> words{
        {{TermScript::latin, "latin"},
         {TermScript::cyrillic, "cyrillic"},
         {TermScript::arabic, "arabic"},
         {TermScript::hebrew, "hebrew"},
         {TermScript::devanagari, "devanagari"},
         {TermScript::thai, "thai"},
         {TermScript::han, "han"},
         {TermScript::kana, "kana"},
         {TermScript::hangul, "hangul"},
         {TermScript::other, "other"}}};
};

std::string_view label(TermScript script);

// The script of the first code point with the Unicode Alphabetic property; other when there is
// none or its block is not one of the nine listed.
TermScript termScriptOf(std::string_view term);

}
