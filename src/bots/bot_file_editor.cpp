#include "bots/bot_file_editor.h"
// to be written
