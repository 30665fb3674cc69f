#pragma once

#include <cstdint>
#include <string>

namespace tovrin::ui {

// The classic Windows system colours the windows were designed with; they are
// fixed here so the dark look does not depend on the desktop theme.
enum class SystemColor {
    ButtonText,
    WindowBackground,
    WindowText,
    WindowFrame,
    CaptionText,
    MenuText,
    ButtonFace,
    ActiveBorder,
};

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;

    static constexpr Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r, g, b}; }
    static Color system(SystemColor c);
    bool operator==(const Color&) const = default;
};

inline constexpr Color kBlack = Color::rgb(0, 0, 0);
inline constexpr Color kWhite = Color::rgb(255, 255, 255);
inline constexpr Color kRed = Color::rgb(255, 0, 0);
inline constexpr Color kDarkBlue = Color::rgb(0, 0, 64);

struct Font {
    std::string family = "MS Sans Serif";
    double points = 8.25;
    bool bold = false;
};

}  // namespace tovrin::ui
