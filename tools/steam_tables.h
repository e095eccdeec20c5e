// The four tables of the 1967 book, computed from the engine: saturation by
// temperature, saturation by pressure, superheated steam and compressed
// water over a pressure-temperature grid.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/display_units.h"
#include "tools/steam_points.h"

namespace ifc67_tool {

enum class table_kind { saturation_t, saturation_p, superheat, compressed };

std::optional<table_kind> find_table_kind(std::string_view name);
std::string_view table_kind_name(table_kind kind);

// Keys are given in the display units; a table asks the engine in its own.
struct table_request {
    table_kind kind = table_kind::saturation_t;
    display_units units;
    std::vector<double> temperatures;  // rows of saturation-t; columns of superheat and compressed
    std::vector<double> pressures;     // rows of saturation-p; blocks of superheat and compressed
};

// One row of a saturation table. A key outside the calculator's limits is
// not handed to the driver (which would quietly move it onto the limit):
// its row carries error 102 or 103 with the limit message.
struct saturation_row {
    double key_shown = 0;  // T or P as asked
    saturation_pair pair;
};

struct grid_cell {
    steam_point point;
    bool in_region = false;  // superheated (or compressed) steam: shown; else blank
};

// One pressure of a grid table: the saturated liquid and vapour at it
// (when the pressure is below the critical one), then one cell per
// temperature of the request.
struct grid_block {
    double P_shown = 0;
    double P_psia = 0;
    bool has_saturation = false;
    saturation_pair saturation;
    std::vector<grid_cell> cells;
};

struct steam_table {
    table_kind kind = table_kind::saturation_t;
    display_units units;
    std::vector<double> temperatures_shown;  // grid columns
    std::vector<saturation_row> rows;        // saturation tables
    std::vector<grid_block> blocks;          // grid tables
};

steam_table build_table(const table_request& request);

// The book's steps in the display units, used when the request names none.
std::vector<double> default_temperatures(table_kind kind, const display_units& units);
std::vector<double> default_pressures(table_kind kind, const display_units& units);

// from, then each multiple of step above from and below to, then to: the
// book's 32.018, 35, 40, ... 705, 705.47.
std::vector<double> stepped_values(double from, double to, double step);

// Whether a solved state belongs in the grid of kind.
bool in_table_region(table_kind kind, const steam_point& point);

}  // namespace ifc67_tool
