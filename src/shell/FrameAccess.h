#pragma once
// What the windows of the other subsystems use of the main window: the
// current person and day, the logged-in user, and the refresh notices. The
// main frame implements it; the subsystems reach it only through this.

#include "shell/PersonList.h"

#include <QString>
#include <vector>

class QWidget;

// Codes of the refresh notices: views and panes reload on 10006, the
// bookings and account-editing windows on 4000. The notices' header names
// the main window with control id 1185.
enum RefreshCode : int {
  NM_REFRESH_BOOKINGS = 4000,
  NM_REFRESH_VIEWS = 10006,
};
constexpr int kRefreshSenderId = 1185;

// The receivers of SendRefresh.
enum RefreshKind : int {
  REFRESH_DAY_PANE = 0,
  REFRESH_MONTH_OVERVIEW = 1,
  REFRESH_CALENDAR = 5,
};

// The logged-in user.
struct FrameUser {
  int group = 0;
  int language = 0;
  QString name;        // as typed at log-in
  QString persId;      // PersId of the user's Password row
};

// The person selector's entries in display order and the current one
// come from IPersonSelector; the main frame is the selector while it is
// the main frame.
class IMainFrame : public IPersonSelector {
public:
  // Selects the entry with that person number; false when it is not listed.
  virtual bool SelectPerson(const QString& fileNr) = 0;
  // The current person's number and name; empty without a current entry.
  virtual QString CurrentPersonNumber() const = 0;
  virtual QString CurrentPersonName() const = 0;

  // The current day, YYYYMMDD.
  virtual QString CurrentDay() const = 0;
  virtual void SetCurrentDay(const QString& day) = 0;

  virtual const FrameUser& User() const = 0;
  virtual const PersonScope& Scope() const = 0;
  bool IsScopeGroupLimited() const override { return Scope().groupLimited; }

  // Tells every open view and pane to reload, synchronously.
  virtual void NotifyPersonChanged() = 0;
  void RefreshViews(int /*unused*/ = 0) { NotifyPersonChanged(); }
  void RefreshPersonViewsEntry() { NotifyPersonChanged(); }
  // Notice 10006 to the receiver of kind alone (only) or to all others.
  virtual void SendRefresh(int kind, bool only) = 0;
  // Opens or raises the bookings window.
  virtual void ShowBookingsPane() = 0;
  // Runs a command as the menu does, with its right test.
  virtual void RunCommand(int id) = 0;
  // Opens a new document of the template of that document class in the
  // document area; false when none opened.
  virtual bool OpenDocument(const QString& /*documentClass*/) { return false; }
  // The month overview view announces itself when it opens (none when it closes).
  virtual void SetMonthOverviewView(QWidget* view) = 0;
};

// The main window; none before it is built and in tests without one.
IMainFrame* TheMainFrame();
void SetTheMainFrame(IMainFrame* frame);

// A document view that handles the page, print and zoom commands of the
// main window's toolbar while it is the active one.
class CCommandReceiver {
public:
  virtual ~CCommandReceiver() = default;
  // True when the view handled the command.
  virtual bool OnCommand(int id) = 0;
};
