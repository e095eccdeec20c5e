// A unit of a quantity as its map onto the engine's unit: the form the unit
// adapter (unit_adapter.h) takes units in, and the one conversion of a value
// every caller uses. Header only, standard library only. Not installed.
#pragma once

#include <cstdint>

namespace ifc67 {

// A unit as its map onto the engine's unit of the same quantity.
//   factor:     value = engine * scale (engine = value / scale)
//   reciprocal: value = scale / engine, and back the same way (a density
//               for a specific volume)
//   offset:     engine = value * scale + offset (a temperature scale;
//               value = (engine - offset) / scale)
struct unit_map {
    enum class form : std::uint8_t { factor, reciprocal, offset };
    form kind = form::factor;
    double scale = 1.0;
    double offset = 0.0;
};

// The engine's own unit of any quantity.
inline constexpr unit_map engine_unit{};

// (Inline: the batch tool converts every value of every row.)
inline double to_engine(const unit_map& unit, double value) {
    switch (unit.kind) {
        case unit_map::form::offset: return value * unit.scale + unit.offset;
        case unit_map::form::reciprocal: return unit.scale / value;
        case unit_map::form::factor: break;
    }
    return value / unit.scale;
}
inline double from_engine(const unit_map& unit, double engine_value) {
    switch (unit.kind) {
        case unit_map::form::offset: return (engine_value - unit.offset) / unit.scale;
        case unit_map::form::reciprocal: return unit.scale / engine_value;
        case unit_map::form::factor: break;
    }
    return engine_value * unit.scale;
}

}  // namespace ifc67
