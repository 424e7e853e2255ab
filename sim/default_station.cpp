/*
 * Returns the default station JSON, copied once from generated text and kept for every later call.
 */
#include "sim/station.h"

#include "sim/default_station_json.h"

namespace kestro::sim {

const std::string& Station::DefaultJson()
{
    static const std::string text = generated::kDefaultStationJson;
    return text;
}

} // namespace kestro::sim
