#pragma once
// Typing in the edits of a fixed layout (dates DD.MM.YY, times HH:MM,
// signed hours +HHH:MM): digits overwrite places, and the fixed places
// (dots, separators) stay where they are while the cursor jumps over them.
// Widget-free, so the rules can be read and tested without a window.

#include <QChar>
#include <QList>
#include <QString>

struct FixedLayout {
  int length = 0;          // places of the whole layout
  QList<int> fixedPlaces;  // the places of the dots or the separator
  QChar fixedChar;         // what a fixed place holds

  bool IsFixed(int place) const { return fixedPlaces.contains(place); }
};

// The cursor as the key-down handlers take it: on a fixed place it moves
// one place right.
int CursorOffFixed(const FixedLayout& layout, int cursor);
// Left arrow: one place left, once more over a fixed place; nothing at 0.
int StepLeft(const FixedLayout& layout, int cursor);
// Right arrow: one place right, once more over a fixed place, up to the
// end of the layout.
int StepRight(const FixedLayout& layout, int cursor);

// The whole key-down step: the cursor from the selection start, off a
// fixed place, then moved by the left or right arrow key (a Qt::Key).
int CursorAfterKeyDown(const FixedLayout& layout, int selectionStart, int qtKey);

// Writes the digit at the cursor (filling a short text up with "_"); when
// the next place is fixed, its character is written there as well. Returns
// the new cursor; a cursor at the end of the layout leaves all unchanged.
int TypeDigit(const FixedLayout& layout, QString& text, int cursor, QChar digit);
// Backspace: removes the digit before the cursor; the digits after it move
// one digit place left across the fixed places and the last place becomes
// "_". Returns the new cursor (one back, once more over a fixed place).
int RemoveDigitBefore(const FixedLayout& layout, QString& text, int cursor);

// The fixed character typed after a part's first digits ends the part:
// they move right and "0" fills the places before them ("1." shows "01."),
// and the cursor goes on behind the fixed place. Returns false, leaving all
// unchanged, where no digit of the part stands before the cursor or no
// fixed place follows it.
bool EndPart(const FixedLayout& layout, QString& text, int& cursor);

// The layout of a mask in which inputPlace marks the places typed into and
// every other character stands fixed ("AA.AA.AAAA", "+AAA:AA", "99:99"):
// its fixed character is the separator, the last fixed one of the mask.
FixedLayout MaskLayout(const QString& mask, QChar inputPlace);

// Empties the places from..to-1 that are not fixed ("_"); returns from,
// moved off a fixed place, where typing goes on.
int ClearPlaces(const FixedLayout& layout, QString& text, int from, int to);

// The digits 0..9 of the main keyboard (no other scripts' digits).
inline bool IsAsciiDigit(QChar ch)
{
  return ch >= u'0' && ch <= u'9';
}

// Where a click on place puts the cursor of a layout of length places that
// shows free places as "_": behind the first free place it goes there, and
// at the end of a full text to the start, so typing always finds a place.
int PlaceForClick(const QString& text, int place, int length);

// Writes ch at place, filling a short text up with "_".
void WritePlace(QString& text, int place, QChar ch);

// The layouts of the time edits: HH:MM, ±HH:MM, +HHH:MM.
struct TimeLayout {
  FixedLayout places;
  QString emptyPattern;
  bool digitSkipsSign = false;  // a digit typed at place 0 goes to place 1
  int firstBackspace = 1;       // Backspace works from this cursor place on
  bool signAnywhere = false;    // "-" (or "+" as a blank) goes to place 0
                                // from any place; else only at place 0
};

// A typed character: a digit, Backspace, "+", "-" or the separator (typed
// among the hours, it ends them: "0:30" reads as written). Changes text and
// cursor and returns true, or returns false when the character is ignored.
bool TypeTimeChar(const TimeLayout& layout, QString& text, int& cursor, QChar ch);
