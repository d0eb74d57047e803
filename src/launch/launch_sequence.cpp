#include "launch/launch_sequence.h"
// to be written
