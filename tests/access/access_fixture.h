// A memory backend, start-up screen state, and a fresh working directory
// in which the test puts the program files it wants ZANTHERM to find.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "access/zantherm.h"
#include "settings/program_settings.h"
#include "tests/support/scratch_directory.h"
#include "tests/ui/screen_fixture.h"

using namespace zantherm;

struct access_test : screen_test {
    const test_support::current_scratch_directory scratch{"access_test"};
    const std::filesystem::path dir = scratch.path();

    access_test() {
        ui::screen().program_name = access_program_name;
        ui::screen().program_version = access_program_version;
        ui::screen().makers_notice = access_makers_notice;
        state().reset();
        settings::initial_units().reset();
    }
    ~access_test() override { settings::initial_units().reset(); }
    // A program file as DOS names it, executable.
    void program_file(const std::string& name) {
        std::ofstream(dir / name) << "#!/bin/sh\n";
        std::filesystem::permissions(dir / name, std::filesystem::perms::owner_all);
    }
    // A help file that loads, so that start-up shows no 8001 box.
    void help_file() { std::ofstream(dir / "ZANTHERM.HLP") << "\xF1 Topic\ntext\n\xF1\xF1\n"; }
    std::string row(int y) const { return m.screen.row_text(y); }
};
