#pragma once
// What each model's configuration controls should show, worked out from what
// the simulated unit holds. Written from the units' answer layouts and kept
// apart from the screens: a screen and this file that read a layout the same
// wrong way would hide each other's fault, so neither borrows from the other.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kestro::sim {
class Station;
}

namespace kestro::monkey {

// One configuration field: where it sits in a query's answer and how a control shows it.
struct Field {
    enum Kind {
        Real,    // number shown with `width` and `decimals`
        Negative,// "-" + number (a power level below 0 dBm)
        Whole,   // " " + whole number
        Text,    // the characters as they stand
        List,    // one code per item: `items` (code, item text)
        Check,   // "1" ticks the box
    };
    std::string control;
    std::string query;    // "MGC?", "CCS?" ...
    int pos = 0, len = 1; // from 1 on the text after "="
    Kind kind = List;
    int width = 0, decimals = 0;
    std::vector<std::pair<std::string, std::string>> items; // wire code -> item text
    std::string mnemonic; // the setting that changes it
    std::string otherwise; // item text for a code not in `items` ("" = no selection)
};

// What a control should show: an edit box its text, a list its item text, a
// check box "1" or "0".
struct Expected {
    std::string control;
    std::string value;
    std::string mnemonic;
};

using Expectation = std::vector<Expected>;

// The model's fields, with the queries they come from.
struct Decoder {
    std::vector<Field> fields;
    // Values the answers give beyond the fixed fields (the 710's D+I grid, the
    // switch's mask sums): the station's answers in, expectations out.
    std::function<void(const std::map<std::string, std::string>& answers, Expectation& out)> extra;

    std::vector<std::string> Queries() const;
    Expectation Decode(const sim::Station& station, const std::string& address) const;
    // The field a control shows, or nullptr.
    const Field* FieldOf(const std::string& control) const;
};

// A number as the screens show it: one blank, then the number with its decimals.
std::string Fixed(double value, int width, int decimals);
double Number(const std::string& text, bool* ok = nullptr);

Decoder Decoder710(bool dropAndInsert);
Decoder Decoder450(bool receiveOnly);
Decoder Decoder410(bool is5120);
Decoder DecoderOrna(bool distant);
Decoder DecoderZel();
Decoder DecoderSwitch();

} // namespace kestro::monkey
