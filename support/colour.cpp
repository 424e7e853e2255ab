/*
 * Turns a Colour into a readable name: palette entries, including the default and both system
 * colours, map to their words, and any other value is written as a hex red-green-blue triple.
 */
#include "support/colour.h"

#include <cstdio>

namespace kestro {

std::string ColourName(Colour c)
{
    struct Named { Colour c; const char* name; };
    static constexpr Named names[] = {
        {Colours::Default, "default"}, {Colours::Black, "black"}, {Colours::Maroon, "maroon"},
        {Colours::Green, "green"}, {Colours::Navy, "navy"}, {Colours::Purple, "purple"},
        {Colours::Gray, "gray"}, {Colours::Silver, "silver"}, {Colours::Red, "red"},
        {Colours::Lime, "lime"}, {Colours::Yellow, "yellow"}, {Colours::Blue, "blue"},
        {Colours::Fuchsia, "fuchsia"}, {Colours::Aqua, "aqua"}, {Colours::White, "white"},
        {Colours::BtnFace, "button face"}, {Colours::WindowFace, "window face"},
    };
    for (const auto& n : names)
        if (n.c == c) return n.name;
    char buf[16];
    // R, G and B unpack the stored 0x00BBGGRR order, so Rgb(16, 32, 48) prints as "#102030".
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.R(), c.G(), c.B());
    return buf;
}

} // namespace kestro
