// Compiled against one folder's library with a header that folder may not
// reach (PROBE_HEADER, given by the test): the compile has to fail for want
// of that header, or the layers are no longer kept by the build.
#include PROBE_HEADER
