#include "platform/shell.h"
// to be written
