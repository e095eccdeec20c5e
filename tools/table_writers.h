// The writers of the steam tables: aligned text in pages (80 or 132
// columns), Markdown and CSV, all from one computed table.
#pragma once

#include <string>

#include "tools/steam_tables.h"

namespace ifc67_tool {

struct text_layout {
    int width = 80;        // characters per line: 80 or 132
    int page_lines = 66;   // lines per page, head and footer included
};

// Pages separated by a form feed at the start of each page after the first.
std::string table_text(const steam_table& table, const text_layout& layout);
std::string table_markdown(const steam_table& table);
// Values written in their shortest exact form, so a reader gets back the
// engine's doubles (in the display units) bit for bit.
std::string table_csv(const steam_table& table);

// The footer line's name of the formulation.
inline constexpr const char* formulation_name = "1967 IFC Formulation for Industrial Use (IFC-67)";

}  // namespace ifc67_tool
