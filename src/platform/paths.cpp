#include "platform/paths.h"
// to be written
