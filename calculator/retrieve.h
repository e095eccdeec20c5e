// Retrieve: the panel listing the dataset files and directories of the
// current directory, from which a file is read or a directory entered.
#pragma once

// The whole Retrieve panel (Alt-R). The directory current when it opened is
// current again on every way out.
void retrieve_dataset();
