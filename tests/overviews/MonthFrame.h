#pragma once
// The main window of the month-overview tests: a person selector over
// PersStam numbers, the current day, and a record of what the view asked
// of it. It is the main frame while it lives.

#include "shell/FrameAccess.h"

#include <QPointer>
#include <QWidget>
#include <utility>
#include <vector>

class MonthFrame : public IMainFrame {
public:
  explicit MonthFrame(std::vector<PersonEntry> persons);
  ~MonthFrame() override;
  MonthFrame(const MonthFrame&) = delete;
  MonthFrame& operator=(const MonthFrame&) = delete;

  int current = 0;  // the selected entry, -1 none
  QString day;
  std::vector<std::pair<int, bool>> refreshes;  // SendRefresh: kind, flag
  std::vector<int> commands;                    // RunCommand; -1 for the bookings window
  QPointer<QWidget> monthView;

  std::vector<PersonEntry> PersonEntries() const override { return m_persons; }
  int CurrentPersonIndex() const override { return current; }
  bool SelectPerson(const QString& fileNr) override;
  QString CurrentPersonNumber() const override { return current < 0 ? QString() : m_persons[size_t(current)].fileNr; }
  QString CurrentPersonName() const override { return current < 0 ? QString() : m_persons[size_t(current)].name; }
  QString CurrentDay() const override { return day; }
  void SetCurrentDay(const QString& date) override { day = date; }
  const FrameUser& User() const override { return m_user; }
  const PersonScope& Scope() const override { return m_scope; }
  void NotifyPersonChanged() override {}
  void SendRefresh(int kind, bool only) override { refreshes.emplace_back(kind, only); }
  void ShowBookingsPane() override { commands.push_back(-1); }
  void RunCommand(int id) override { commands.push_back(id); }
  void SetMonthOverviewView(QWidget* view) override { monthView = view; }

private:
  std::vector<PersonEntry> m_persons;
  FrameUser m_user;
  PersonScope m_scope;
};
