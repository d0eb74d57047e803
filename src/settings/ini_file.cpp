#include "settings/ini_file.h"
// to be written
