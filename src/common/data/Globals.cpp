#include "common/data/Globals.h"

int g_nLanguage = 0;
int g_nUserGroup = 0;
bool g_bServiceAccount = false;
