#pragma once
// Process-wide values that many parts of the system read.

// The language of the user interface: 0 German (column Text of StaticID),
// 1 to 5 the columns Lang1 to Lang5. Set once at start-up.
extern int g_nLanguage;
// The password group (Passgrp sgroup) of the current user.
extern int g_nUserGroup;
// The current user is the installation's service account.
extern bool g_bServiceAccount;
