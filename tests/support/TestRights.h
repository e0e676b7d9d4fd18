#pragma once
// Rights of the logged-in user for tests.

#include <QString>

// Gives the current user (group 1) the rights digit at a menu point,
// creating the rights tables when missing.
void GiveRight(const QString& key, int digit);
