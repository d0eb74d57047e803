#include "launch/server_config_script.h"
// to be written
