#include "common/data/Globals.h"

int g_nLanguage = 0;
