/*
 * Maps each text tone to a system colour, handed back as a Paint that the caller resolves when
 * drawing.
 */
#include "app/design/TonePaint.hpp"

namespace kestravo {

using namespace palvenor;

Paint tonePaint(TextTone tone) {
    switch (tone) {
        case TextTone::primary: return Paint::system(SystemColor::label);
        case TextTone::secondary: return Paint::system(SystemColor::secondaryLabel);
        case TextTone::tertiary: return Paint::system(SystemColor::tertiaryLabel);
        case TextTone::green: return Paint::system(SystemColor::green);
        case TextTone::yellow: return Paint::system(SystemColor::yellow);
        case TextTone::red: return Paint::system(SystemColor::red);
        case TextTone::blue: return Paint::system(SystemColor::blue);
        case TextTone::orange: return Paint::system(SystemColor::orange);
        case TextTone::purple: return Paint::system(SystemColor::purple);
    }
    // Reached by a value outside the cases above, which is then drawn like primary text. With no
    // default label, compilers can warn of an unhandled tone.
    return Paint::system(SystemColor::label);
}

}
