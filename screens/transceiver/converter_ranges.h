#pragma once
// What a transceiver's up and down converters report of their ranges: the
// limits of the frequencies and attenuations the Configuration view accepts.
// Zero until the unit has told them.
#include "screens/common/params.h"

namespace kestro {

struct ConverterRanges {
    int UpLow = 0, UpHigh = 0, UpAttMax = 0, DownLow = 0, DownHigh = 0, DownAttMax = 0;

    Limits UpFreqLimits() const { return {double(UpLow), double(UpHigh)}; }
    Limits DownFreqLimits() const { return {double(DownLow), double(DownHigh)}; }
    Limits UpAttLimits() const { return {0, double(UpAttMax)}; }
    Limits DownAttLimits() const { return {0, double(DownAttMax)}; }
};

} // namespace kestro
