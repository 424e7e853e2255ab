#pragma once
// The full station both benchmarks poll: all 44 records active, 164 units
// (20 links with two modems and two transceivers at each end, two switches and
// their redundant modems), as the program's device table and as the
// simulator's station file.
#include <cstdio>
#include <string>

#include "system/device_table.h"

namespace kestro::bench {

struct FullStation {
    DeviceTable table;
    std::string json; // the simulator's station file
};

inline std::string Addr(int n)
{
    char b[8];
    std::snprintf(b, sizeof b, "%04d", n);
    return b;
}

inline FullStation MakeFullStation()
{
    FullStation s;
    std::string units, links;
    auto unit = [&](const std::string& a, const char* model) {
        if (!units.empty()) units += ",\n";
        units += "{\"address\": \"" + a + "\", \"model\": \"" + model + "\"}";
    };
    for (int link = 1; link <= LinkCount; ++link) {
        const int base = 5000 + link * 10;
        for (int end = 0; end < 2; ++end) {
            DeviceRecord& rec = s.table[end ? DistantRecord(link) : LocalRecord(link)];
            const int b = base + end * 4;
            rec.Modem1Addr = Addr(b);
            rec.Modem2Addr = Addr(b + 1);
            rec.Trans1Addr = Addr(b + 2);
            rec.Trans2Addr = Addr(b + 3);
            rec.EndId = "LINK" + std::to_string(link) + (end ? "-D" : "-L");
            rec.DelayMs = "50";
            unit(Addr(b), "710");
            unit(Addr(b + 1), "710");
            unit(Addr(b + 2), "ORNA");
            unit(Addr(b + 3), "ORNA");
        }
        if (!links.empty()) links += ",\n";
        links += "{\"local\": {\"modems\": [\"" + Addr(base) + "\", \"" + Addr(base + 1) + "\"], \"transceivers\": [\""
                 + Addr(base + 2) + "\", \"" + Addr(base + 3) + "\"]}, \"distant\": {\"modems\": [\"" + Addr(base + 4)
                 + "\", \"" + Addr(base + 5) + "\"], \"transceivers\": [\"" + Addr(base + 6) + "\", \"" + Addr(base + 7)
                 + "\"]}}";
    }
    for (int sw = 1; sw <= 2; ++sw) {
        const int a = sw == 1 ? 1000 : 3000;
        s.table[SwitchRecord(sw)].Modem1Addr = Addr(a);
        s.table[RedundantRecord(sw)].Modem1Addr = Addr(a + 1100);
        unit(Addr(a), "switch");
        unit(Addr(a + 1100), "710");
    }
    s.json = "{\"name\": \"full station\", \"links\": [\n" + links + "\n], \"units\": [\n" + units + "\n]}\n";
    return s;
}

} // namespace kestro::bench
