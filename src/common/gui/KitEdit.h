#pragma once
// The single-line edit that the system's edit controls build on. A key
// press arrives in the two steps of the Windows edit the controls were
// designed for: a key-down for every key, then, for a key that types a
// character, that character. Enter and Escape belong to the dialog.

#include <QLineEdit>

class QFocusEvent;
class QKeyEvent;

class CKitEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit CKitEdit(QWidget* parent = nullptr);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

  // Where a click that lands on place puts the cursor; the fixed-layout
  // edits move a click behind their free places onto the first free one.
  virtual int ClickPlace(int place) const { return place; }
  // Whether a double click selects the whole text, not a word: a time is
  // typed over whole, never its minutes alone behind a colon.
  virtual bool SelectsAllOnDoubleClick() const { return false; }

  // The defaults do what a plain edit does: moving, selecting and Delete
  // on key-down; inserting, Backspace and the clipboard keys as characters.
  virtual void OnKeyDown(QKeyEvent* event);
  virtual void OnChar(QChar ch, QKeyEvent* event);

  // Shows the text with the cursor at place (and no selection).
  void ShowText(const QString& text, int place);
  // On entering a fixed-layout edit from the keyboard or the program: the
  // cursor on the first free place, or, when none is free (-1), all
  // selected so that typing replaces it.
  void EnterPlaces(const QFocusEvent* event, int firstFree);
  // The start of the selection, or the cursor place without one.
  int SelectionStart() const;
};
