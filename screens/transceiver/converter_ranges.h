#pragma once
// What a transceiver's up and down converters report of their ranges: the
// limits of the frequencies and attenuations the Configuration view accepts.
// Zero until the unit has told them.
#include "screens/common/params.h"

namespace kestro {

struct ConverterRanges {
    int UpLow = 0, UpHigh = 0, UpAttMax = 0, DownLow = 0, DownHigh = 0, DownAttMax = 0;

    // For the settings' rows: read through the screen, whose type the rows know.
    template <class D> static Limits UpFreq(const D& s) { return {double(s.UpLow), double(s.UpHigh)}; }
    template <class D> static Limits DownFreq(const D& s) { return {double(s.DownLow), double(s.DownHigh)}; }
    template <class D> static Limits UpAtt(const D& s) { return {0, double(s.UpAttMax)}; }
    template <class D> static Limits DownAtt(const D& s) { return {0, double(s.DownAttMax)}; }
};

} // namespace kestro
