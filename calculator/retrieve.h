// Retrieve: the panel listing the dataset files and directories of the
// current directory, from which a file is read or a directory entered.
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"

namespace quellor {

inline constexpr int retrieve_list_capacity = 100;
inline constexpr int retrieve_window_entries = 8;

struct retrieve_entry {
    std::string listing;      // first screen row
    std::string description;  // second screen row
    std::string name;         // file or directory name
    bool directory = false;
};

// The whole Retrieve panel (Alt-R). The directory current when it opened is
// current again on every way out.
void retrieve_dataset();

// Builds the list for the current directory: the dataset files ("*.que"
// whose second line names the program) in search order, then the
// directories but "." and hidden ones, at most 100 entries. When they do
// not all fit, the directories come first (so ".." and the sub-directories
// stay reachable) and *left_out gets the number of entries not listed.
// Returns the number of entries, or -1 after the 9002 box when memory ran
// out.
int list_dataset_files(std::vector<retrieve_entry>& list, int* left_out = nullptr);

// The entry texts, each kept inside the panel.
retrieve_entry dataset_file_entry(int number, const platform::dir_entry& file, const std::string& title,
                                  const std::string& comment);
retrieve_entry directory_entry(const std::string& name);

}  // namespace quellor
