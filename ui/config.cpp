// Reading and writing the settings file ZANTHERM.CNF.
#include "ui/config.h"

namespace ui {

// Supplies default settings: a read returns a fresh config_values whatever the path or lengths,
// and write_config passes on the false from write_config_file, with nothing stored.
void set_config_defaults(config_values& values) { values = config_values{}; }

config_values read_config_file(const std::string&, const unit_list_lengths&) { return config_values{}; }

config_values read_config(const unit_list_lengths& lengths) { return read_config_file(config_file_name, lengths); }

bool write_config_file(const std::string&, const config_values&) { return false; }

bool write_config(const config_values& values) { return write_config_file(config_file_name, values); }

}  // namespace ui
