#pragma once
// The opening steps that the rule editors share: the rights digit of the
// menu point, and the title from the point's language text.

#include <QString>

class CAppDialog;

// The access level at the menu point (AccessRights.h). Without access the
// dialog is ended at once; otherwise its title becomes the point's language
// text and a blank when the language table has one.
int OpenWithAccessLevel(CAppDialog& dialog, const QString& rightKey);
