#pragma once
// Process-wide values that many parts of the system read.

#include <QString>

// The language of the user interface: 0 German (column Text of StaticID),
// 1 to 5 the columns Lang1 to Lang5. Set once at start-up.
extern int g_nLanguage;

// The current user: before log-in the last user's name, after it the number
// of the user's Password row as text, or the service account's name. Change
// journals write it as the author.
extern QString g_strCurrentUser;
// The password group (Passgrp sgroup) of the current user.
extern int g_nUserGroup;
// The service account is logged in, or a background mode runs in its name:
// its rights are full access, without tables.
extern bool g_bServiceAccount;

// The locked calculation period (general options "calctstype" and
// "calctsentry"): mode 0 from a date YYYYMMDD, 1 the last n months.
extern int g_nCalcLockMode;
extern QString g_strCalcLockValue;
// Vacation is counted in hours and minutes instead of days ("VacationFo").
extern bool g_bVacationInHours;

// The run mode chosen on the command line: any background mode
// ("/COMMCLIENT", "/TIMETASK", "/TTSERVICE"), the communication client,
// the time-task service, and the terminal makers' own logging ("/DEBUG").
extern bool g_bBackgroundMode;
extern bool g_bCommClient;
extern bool g_bServiceMode;
extern bool g_bTerminalDebug;

// Appended to the platform's shared application-data folder by the chart
// output of statistics.
extern const QString g_strCommonDataSubfolder;
