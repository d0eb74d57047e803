#include "bots/bot_selection.h"
// to be written
