#include "settings/settings_file.h"
// to be written
