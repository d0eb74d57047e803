#include "platform/text_files.h"
// to be written
