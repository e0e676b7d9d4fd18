#pragma once
// The selection dialogs' tests: a person selector of the test's own, and the
// master tables of persons and their organisation on the test server.

#include "common/data/PersonSelector.h"
#include "support/TestDatabase.h"

#include <QDateTime>
#include <QWidget>

class TestSelector : public IPersonSelector {
public:
  TestSelector();
  ~TestSelector() override;
  TestSelector(const TestSelector&) = delete;
  TestSelector& operator=(const TestSelector&) = delete;

  std::vector<PersonEntry> persons;
  int current = 0;
  bool groupLimited = false;
  QWidget* mainWindow = nullptr;

  std::vector<PersonEntry> PersonEntries() const override { return persons; }
  int CurrentPersonIndex() const override { return persons.empty() ? -1 : current; }
  bool IsScopeGroupLimited() const override { return groupLimited; }
  QWidget* MainWindow() const override { return mainWindow; }
};

// Persons 1 Anna (department 1, company area 2, client 5, cost 10, time
// group 3), 2 Bert (department 2, time group 3), 3 Carla (department 1,
// client 6) and 4 Dora (department 1, out of every selector); departments
// 1 "Lager" and 2 "Büro", company areas, clients, cost centres, time
// groups, filter groups and projects as the cases need them.
class SelectionDbTest : public DbTest {
protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  static void Rows(const char* table, const QString& values);
  // The selector holds Anna, Bert and Carla, Anna current.
  TestSelector selector;
};
