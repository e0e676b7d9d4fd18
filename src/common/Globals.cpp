/*
 * Defines the global g_nLanguage, which starts at 0.
 */
#include "common/Globals.h"

int g_nLanguage = 0;
