#pragma once
// The masked edit of the toolbox: a mask in which every "A" is a place for
// a letter or a digit and every other character stands fixed ("AAA:AA",
// "+AAA:AA"). Typing fills the places from the cursor on and jumps over
// the fixed characters; Backspace and Delete empty a place (a blank).
// The separator (the mask's last fixed character) typed after a part's
// first digits ends the part, "0" filling the places before them ("5.3."
// shows "05.03.", "1:" shows "001:"). Other characters are refused.
// Entering it puts the cursor on the first empty place (a full field is
// selected), a double click selects all; typing over a selection
// replaces it. Unlike the time edits it does not read what it holds: its
// owner does.

#include "common/gui/KitEdit.h"

class CMaskedEdit : public CKitEdit {
  Q_OBJECT
public:
  explicit CMaskedEdit(QWidget* parent = nullptr);

  // Sets the mask and empties every place.
  void SetMask(const QString& mask);
  QString Mask() const { return m_strMask; }
  // Puts the text's characters into the places, in order of the mask (a
  // fixed character of the mask is taken over from the text when it holds
  // one there); missing places stay blank.
  void SetInputText(const QString& text);
  // The whole text, fixed characters included, blanks in empty places.
  QString GetInputText() const { return text(); }
  // Whether the mask has an input place at place.
  bool IsInputPlace(int place) const;

protected:
  void focusInEvent(QFocusEvent* event) override;
  void OnKeyDown(QKeyEvent* event) override;
  void OnChar(QChar ch, QKeyEvent* event) override;
  // A click behind the last input place goes to the first empty one.
  int ClickPlace(int place) const override;
  bool SelectsAllOnDoubleClick() const override { return true; }

private:
  QString EmptyText() const;
  // The first input place that holds a blank; -1 when none.
  int FirstEmptyPlace() const;
  // Blanks the input places of the selection; returns the first input
  // place from its start on.
  int EmptySelection(QString& edited) const;
  // The first input place at or after place; the mask's length when none.
  int NextInputPlace(int place) const;
  // The last input place before place; -1 when none.
  int PreviousInputPlace(int place) const;

  QString m_strMask;
};
