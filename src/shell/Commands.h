#pragma once
// The commands of the main window as data: the menu bar's items, the right
// that a command tests before it runs, and the window it opens.

#include <QString>
#include <vector>

class CDbTable;

// One item of the menu bar: its command, its popup path ("Datei|Service")
// and its German text.
struct MenuEntry {
  int id;
  const char* path;
  const char* text;
};

const std::vector<MenuEntry>& MenuEntries();
// The top-level menus in their order on the bar.
const std::vector<const char*>& TopMenus();

// How a command tests the access level of its key.
enum class RightRule {
  NotNone,    // refused at level 2 (no access)
  FullOnly,   // refused at every level but 0 (full access)
};

struct CommandRight {
  int id;
  const char* key;
  RightRule rule;
};

// The right a command tests; none for commands without a test.
const CommandRight* FindCommandRight(int id);
bool RightAllows(RightRule rule, int digit);

enum class TargetKind {
  Modal,      // a dialog run modally
  Modeless,   // a window recorded until it announces its closing code
  Document,   // a new document of a template
};

struct CommandTarget {
  int id;
  TargetKind kind;
  const char* className;   // dialog, window or document class
  int closingCode;         // modeless: the record's closing code
  int mode;
};

// The window a command opens; none for commands the frame handles itself.
const CommandTarget* FindCommandTarget(int id);

// Commands that the active document view handles (page, print and zoom).
bool IsViewCommand(int id);

// The menu-point key of a command: its text in the language table and its
// right (empty for commands without one). Keys beginning with "ID" or "BB"
// are texts only.
QString MenuPointKey(int id);
// The key of the top-level menu at a position of the menu bar.
QString TopMenuKey(int position);
// The key's text in the current language from an open StaticID table, or
// empty (no table, no row, an empty cell); key receives the command's key.
QString GetMenuPointText(int id, CDbTable& staticId, QString& key);
