#include "platform/current_dir.h"
// to be written
