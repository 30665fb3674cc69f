/*
 * Maps each system colour to a fixed black, white or grey (212, 208, 200).
 */
#include "ui/style.h"

namespace tovrin::ui {

Color Color::system(SystemColor c) {
    switch (c) {
        case SystemColor::ButtonText:
        case SystemColor::WindowText:
        case SystemColor::WindowFrame:
        case SystemColor::MenuText:
            return kBlack;
        case SystemColor::WindowBackground:
        case SystemColor::CaptionText:
            return kWhite;
        case SystemColor::ButtonFace:
        case SystemColor::ActiveBorder:
            return Color::rgb(212, 208, 200);
    }
    // Only reached for a value outside the enumerators, such as one cast from an integer.
    return kBlack;
}

}  // namespace tovrin::ui
