#pragma once
// What the detail screens make of the operator's typing, where every family
// reads it alike.
#include <cstddef>
#include <string>

namespace kestro {

// A circuit identifier as the units store it: `width` characters, capitals.
// Control characters, characters outside ASCII and the wire's frame characters
// "<" ">" are dropped: they would break the command on the line.
std::string CircuitIdEntry(const std::string& typed, std::size_t width, bool capitals = true);

// A whole number moved onto low..high with the note that says so ("Note: have
// corrected <what> value to lowest permitted value"). A high limit of 0 means
// the unit never told its range: only the bottom of the scale (0) applies then.
struct WholeResult {
    int value = 0;
    std::string field; // the number as text
    std::string note;  // empty when nothing was changed
};
WholeResult WholeEntry(const std::string& typed, int low, int high, const char* what);

} // namespace kestro
