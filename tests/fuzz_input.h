// For fuzzers of readers that take a file name: the input bytes written to
// one scratch file of the process, rewritten for every input.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

// Writes data to this process's scratch file (made once from name_template,
// "/tmp/NAME_XXXXXX") and returns its path, or "" when it cannot be written.
inline std::string write_fuzz_input(const char* name_template, const std::uint8_t* data, size_t size) {
    static std::string path = [name_template] {
        std::string name = name_template;
        int fd = mkstemp(name.data());
        if (fd >= 0) close(fd);
        return name;
    }();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return "";
    bool whole = std::fwrite(data, 1, size, f) == size;
    whole = std::fclose(f) == 0 && whole;
    return whole ? path : "";
}
