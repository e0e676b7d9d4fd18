/*
 * Defines the process-wide values once, with the state they have until start-up, log-in or the
 * options set them.
 */
#include "common/data/Globals.h"

int g_nLanguage = 0;

QString g_strCurrentUser;
int g_nUserGroup = 0;
bool g_bServiceAccount = false;

int g_nCalcLockMode = 0;
QString g_strCalcLockValue;
bool g_bVacationInHours = false;

bool g_bBackgroundMode = false;
bool g_bCommClient = false;
bool g_bServiceMode = false;
bool g_bTerminalDebug = false;

const QString g_strCommonDataSubfolder = QStringLiteral("/quorvalis/qvdatabase/");
