#pragma once
// A main window of the tests' own: a person list, a logged-in user and a
// record of the refresh notices asked of it. It is the main frame while it
// lives.

#include "shell/FrameAccess.h"

#include <utility>
#include <vector>

class TestFrame : public IMainFrame {
public:
  explicit TestFrame(std::vector<PersonEntry> persons = {});
  ~TestFrame() override;
  TestFrame(const TestFrame&) = delete;
  TestFrame& operator=(const TestFrame&) = delete;

  FrameUser user;
  // SendRefresh calls: kind and flag.
  std::vector<std::pair<int, bool>> refreshes;

  std::vector<PersonEntry> PersonEntries() const override { return m_persons; }
  int CurrentPersonIndex() const override { return m_persons.empty() ? -1 : 0; }
  bool SelectPerson(const QString&) override { return false; }
  QString CurrentPersonNumber() const override { return m_persons.empty() ? QString() : m_persons[0].fileNr; }
  QString CurrentPersonName() const override { return m_persons.empty() ? QString() : m_persons[0].name; }
  QString CurrentDay() const override { return QString(); }
  void SetCurrentDay(const QString&) override {}
  const FrameUser& User() const override { return user; }
  const PersonScope& Scope() const override { return m_scope; }
  void NotifyPersonChanged() override {}
  void SendRefresh(int kind, bool only) override { refreshes.emplace_back(kind, only); }
  void ShowBookingsPane() override {}
  void RunCommand(int) override {}
  void SetMonthOverviewView(QWidget*) override {}

private:
  std::vector<PersonEntry> m_persons;
  PersonScope m_scope;
};

// Saves a picture of the window into the shots folder (when it exists).
void SaveShot(QWidget& window, const QString& name);
