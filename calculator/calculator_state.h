// Everything QUELLOR keeps for the whole run, in one record: the dataset,
// the main loop's row and key, how the run ends, the report's output
// channel, and the test seams that make an allocation fail. Reached through
// calculator(); reset() puts it back to how the program starts.
#pragma once

#include <string>

#include "calculator/dataset.h"
#include "calculator/report.h"

namespace quellor {

struct calculator_state {
    // The one dataset of the run: the working sets, comment, changed flag and
    // the restore copies. Records are allocated by start-up, not here.
    quellor::dataset dataset;

    // The main loop.
    int current_row = 0;          // the highlighted table row, 0..10
    int last_key = 0;             // the key the dispatcher acts on (also set by number entry)
    bool exit_requested = false;  // set only by F10

    // The ending: the calculator's own first argument is handed on to ZANTHERM.
    std::string first_argument;
    bool first_argument_given = false;
    std::string end_failure;  // why ZANTHERM could not be started, for standard error

    // Where report_output sends the text: the printer or the open file of a save.
    output_channel report_channel;

    // Test seams: the next allocation of that record, or the next Retrieve
    // list, fails as if memory had run out.
    allocation_failure injected_allocation_failure;
    bool injected_list_allocation_failure = false;

    // Back to the program's start: no dataset records, row 0, no seam set.
    void reset() { *this = calculator_state{}; }
};

// The calculator's one state record.
calculator_state& calculator();

}  // namespace quellor
