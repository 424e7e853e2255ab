#pragma once
// The status palette. Values are kept as the device table stores them:
// 32-bit, blue-green-red order (0x00BBGGRR); the window system's own colours
// (button face, window face) are marked by the top byte.
#include <cstdint>
#include <string>

namespace kestro {

struct Colour {
    std::uint32_t value = 0x1FFFFFFF; // "not set": the widget keeps its style's colour

    static constexpr Colour Rgb(int r, int g, int b)
    {
        return Colour{static_cast<std::uint32_t>((b & 0xFF) << 16 | (g & 0xFF) << 8 | (r & 0xFF))};
    }
    constexpr int R() const { return static_cast<int>(value & 0xFF); }
    constexpr int G() const { return static_cast<int>((value >> 8) & 0xFF); }
    constexpr int B() const { return static_cast<int>((value >> 16) & 0xFF); }
    constexpr bool IsSystem() const { return (value & 0xFF000000u) == 0xFF000000u; }
    constexpr bool IsDefault() const { return value == 0x1FFFFFFF; }
    constexpr bool operator==(const Colour&) const = default;
};

namespace Colours {
inline constexpr Colour Default{};
inline constexpr Colour Black = Colour::Rgb(0, 0, 0);
inline constexpr Colour Maroon = Colour::Rgb(128, 0, 0);
inline constexpr Colour Green = Colour::Rgb(0, 128, 0);
inline constexpr Colour Navy = Colour::Rgb(0, 0, 128);
inline constexpr Colour Purple = Colour::Rgb(128, 0, 128);
inline constexpr Colour Gray = Colour::Rgb(128, 128, 128);
inline constexpr Colour Silver = Colour::Rgb(192, 192, 192);
inline constexpr Colour Red = Colour::Rgb(255, 0, 0);
inline constexpr Colour Lime = Colour::Rgb(0, 255, 0);
inline constexpr Colour Yellow = Colour::Rgb(255, 255, 0);
inline constexpr Colour Blue = Colour::Rgb(0, 0, 255);
inline constexpr Colour Fuchsia = Colour::Rgb(255, 0, 255);
inline constexpr Colour Aqua = Colour::Rgb(0, 255, 255);
inline constexpr Colour White = Colour::Rgb(255, 255, 255);
inline constexpr Colour BtnFace{0xFF00000Fu};
inline constexpr Colour WindowFace{0xFF000005u};
} // namespace Colours

// A name for messages and test failures ("lime", "red", "#102030").
std::string ColourName(Colour c);

} // namespace kestro
