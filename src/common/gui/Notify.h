#pragma once
// Notices that controls send to the window around them, with the codes the
// system has always used: 2000 for a key in a time edit, 9000 to 9014 for
// grid events. A notice goes synchronously to the nearest enclosing window
// that is a CNotifyReceiver; the receiver tests the code.

#include <QPoint>
#include <array>

class QWidget;

// Codes of the notices.
enum NotifyCode : int {
  NM_TIMEEDIT_KEY = 2000,
  NM_GRID_ROWCHANGED = 9000,
  NM_GRID_MENUCOMMAND = 9001,
  NM_GRID_CELLEDITED = 9002,
  NM_GRID_DCLICKED = 9003,
  NM_GRID_HEADINGCLICKED = 9004,
  NM_GRID_COLCHANGED = 9005,
  NM_GRID_EDITFINISHED = 9006,
  NM_GRID_LCLICKED = 9008,
  NM_GRID_CELLCHANGED = 9009,
  NM_GRID_EDITMOVING = 9011,
  NM_GRID_CELLTYPE = 9012,
  NM_GRID_RCLICKED = 9013,
  NM_GRID_MENUOPENING = 9014,
};

// What a notice carries: the header of the sender (its window, its control
// id and a code: the virtual key of notice 2000, the menu item of 9001),
// and the eight ints of the grid records, laid out as each code says.
struct NotifyRecord {
  QWidget* from = nullptr;
  int idFrom = 0;
  int code = 0;
  std::array<int, 8> value{};

  void SetPoint(QPoint point)
  {
    value[5] = point.x();
    value[6] = point.y();
  }
  QPoint Point() const { return {value[5], value[6]}; }
};

// A window that receives notices of the controls inside it.
class CNotifyReceiver {
public:
  virtual ~CNotifyReceiver() = default;
  // The result goes back to the sender (TRUE when handled, as each notice says).
  virtual int OnNotify(int code, NotifyRecord& record) = 0;
};

// Fills the sender and its control id into the header and hands the notice
// to the nearest enclosing receiver; 0 when there is none.
int SendNotify(QWidget* sender, int code, NotifyRecord& record);

// Every control of a dialog carries the numeric id it is known by.
void SetControlId(QWidget* control, int id);
// The control's id; 0 for a widget that has none.
int ControlId(const QWidget* control);
// The child of parent (at any depth) that carries the id, or none.
QWidget* FindControl(const QWidget* parent, int id);
// Puts replacement into the place of the parent's control with that id
// (in its layout, or at its geometry) and hides the control. False when
// there is no such control.
bool PlaceOverControl(QWidget* parent, int id, QWidget* replacement);
