#include "dmflags/dmflags.h"
// to be written
