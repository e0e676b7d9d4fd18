// The group, day-plan and period selection dialogs against the test server.

#include "ControlTest.h"
#include "support/MessageScript.h"
#include "SelectorFixture.h"
#include "common/gui/DayProgSelectDlg.h"
#include "common/gui/GroupSelectDlg.h"
#include "common/gui/PeriodDlg.h"
#include "platform/MessageBox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class GroupSelectTest : public SelectionDbTest {
protected:
  // Chooses the kind and the combo entry, presses OK; "number=name/group" per node.
  QString Choose(int radioId, int comboId = 0, const QString& entry = QString())
  {
    CGroupSelectDlg dlg;
    // Shown without exec(), the dialog does not block, so the test can press its buttons itself
    // and read the result afterwards.
    dlg.show();
    static_cast<QAbstractButton*>(dlg.GetDlgItem(radioId))->click();
    // A combo id of 0 stands for a kind without a list; for the others the radio click must
    // already have enabled the combo.
    if (comboId) {
      auto* combo = static_cast<QComboBox*>(dlg.GetDlgItem(comboId));
      EXPECT_TRUE(combo->isEnabled());
      // findText gives -1 for an entry that is not listed, which clears the selection instead of
      // failing here; the mistake then shows in the returned nodes.
      combo->setCurrentIndex(combo->findText(entry));
    }
    static_cast<QAbstractButton*>(dlg.GetDlgItem(IDOK))->click();
    EXPECT_EQ(dlg.result(), IDOK);
    QStringList nodes;
    for (const GroupPersonNode* node = dlg.m_pResult; node; node = node->next)
      nodes << node->fileNr + QLatin1Char('=') + node->name + QLatin1Char('/') + node->groupName;
    // The list belongs to the caller once the dialog has closed. The strings were copied into
    // nodes before, so freeing it here leaves the return value intact.
    FreePersonList(dlg.m_pResult);
    return nodes.join(QLatin1Char(','));
  }
};

class DayProgSelectTest : public SelectionDbTest {
protected:
  void SetUp() override
  {
    SelectionDbTest::SetUp();
    // The codes have one, two and four digits, so sorting them as text gives another order than
    // sorting them as numbers.
    Rows("DayProg", QStringLiteral("(Code, Name, Color) VALUES (12, 'Früh', 255), (1005, 'Nacht', 0), (3, 'Spät', -1)"));
  }
};
} // namespace

TEST_F(GroupSelectTest, KindsReturnTheVisiblePersonsOfTheGroup)
{
  // The order 3, 1, 2 is deliberate: the "all" kind returns it unchanged, whereas the department
  // case returns 1 before 3.
  selector.persons = {{QStringLiteral("3"), QStringLiteral("Carla")}, {QStringLiteral("1"), QStringLiteral("Anna")},
                      {QStringLiteral("2"), QStringLiteral("Bert")}};
  struct Case {
    int radio;
    int combo;
    const char* entry;
    const char* nodes;
  };
  // Each group's code is matched against the person's column and the result is cut to the
  // selector's persons. "Schicht" has code 3, which Anna, Bert and Dora carry in Time1; Dora is
  // not in the selector, so two nodes remain. "Mandant 6" finds Carla although her Pass is written
  // '006'.
  const Case cases[] = {
    {IDC_GROUPSEL_ALL, 0, "", "3=Carla/,1=Anna/,2=Bert/"},
    {IDC_GROUPSEL_TIME_GROUP, IDC_GROUPSEL_TIME_GROUP_LIST, "Schicht", "1=Anna/Schicht,2=Bert/Schicht"},
    {IDC_GROUPSEL_TIME_GROUP, IDC_GROUPSEL_TIME_GROUP_LIST, "Ohne", "3=Carla/Ohne"},
    {IDC_GROUPSEL_DEPARTMENT, IDC_GROUPSEL_DEPARTMENT_LIST, "Lager", "1=Anna/Lager,3=Carla/Lager"},
    {IDC_GROUPSEL_CLIENT, IDC_GROUPSEL_CLIENT_LIST, "Mandant 6", "3=Carla/Mandant 6"},
    {IDC_GROUPSEL_COMPANY_AREA, IDC_GROUPSEL_COMPANY_AREA_LIST, "Nord", "1=Anna/Nord"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Choose(c.radio, c.combo, QString::fromUtf8(c.entry)), QString::fromUtf8(c.nodes)) << c.entry;
}

TEST_F(GroupSelectTest, UnknownEntryIsCodeZero)
{
  // A time group that was renamed away matches the persons without one.
  Rows("Departm", QStringLiteral("(Code, Name) VALUES (3, 'Schicht')"));
  CGroupSelectDlg dlg;
  dlg.show();
  static_cast<QAbstractButton*>(dlg.GetDlgItem(IDC_GROUPSEL_TIME_GROUP))->click();
  // The combo was filled before the renaming and still shows "Schicht". On OK that name has no row
  // any more and counts as code 0, which only Carla has in Time1.
  Exec(QStringLiteral("UPDATE Departm SET Name='Neu'"));
  static_cast<QAbstractButton*>(dlg.GetDlgItem(IDOK))->click();
  ASSERT_NE(dlg.m_pResult, nullptr);
  EXPECT_EQ(dlg.m_pResult->fileNr, QStringLiteral("3"));
  EXPECT_EQ(dlg.m_pResult->next, nullptr);
  FreePersonList(dlg.m_pResult);
}

TEST_F(GroupSelectTest, GroupLimitedScopeOffersNoOtherGroups)
{
  // Set before the dialog exists, so it holds both for what the constructor asks and for what
  // happens on showing.
  selector.groupLimited = true;
  CGroupSelectDlg dlg;
  dlg.show();
  EXPECT_FALSE(dlg.GetDlgItem(IDC_GROUPSEL_DEPARTMENT)->isEnabled());
  EXPECT_FALSE(dlg.GetDlgItem(IDC_GROUPSEL_TIME_GROUP)->isEnabled());
  // Both tables have rows, so an empty list comes from the limited scope. The department list is
  // still filled with its two entries although its radio button is disabled.
  EXPECT_EQ(static_cast<QComboBox*>(dlg.GetDlgItem(IDC_GROUPSEL_CLIENT_LIST))->count(), 0);
  EXPECT_EQ(static_cast<QComboBox*>(dlg.GetDlgItem(IDC_GROUPSEL_COMPANY_AREA_LIST))->count(), 0);
  EXPECT_EQ(static_cast<QComboBox*>(dlg.GetDlgItem(IDC_GROUPSEL_DEPARTMENT_LIST))->count(), 2);
}

TEST_F(DayProgSelectTest, PreselectedRowColoursAndDoubleClick)
{
  CDayProgSelectDlg dlg;
  // Members set between construction and show() are the dialog's input, here the code whose row
  // becomes current.
  dlg.m_strPreselected = QStringLiteral("12");
  dlg.show();
  ASSERT_EQ(dlg.m_list.rowCount(), 3);
  EXPECT_EQ(dlg.m_list.GetCellText(2, 0), QStringLiteral("Früh"));
  EXPECT_EQ(dlg.m_list.currentRow(), 0);
  // The stored number has red in its lowest byte, so 255 is pure red. Colour 0 leaves the cell
  // without a brush instead of painting it black.
  EXPECT_EQ(dlg.m_list.item(0, 0)->background().color(), QColor(255, 0, 0));
  EXPECT_EQ(dlg.m_list.item(1, 0)->background().style(), Qt::NoBrush);
  EXPECT_EQ(dlg.m_list.GetCellText(1, 1), QStringLiteral("1.005"));

  // The number heading sorts by the code's text, the name heading by name.
  NotifyRecord heading;
  heading.value[0] = 1;
  SendNotify(&dlg.m_list, NM_GRID_HEADINGCLICKED, heading);
  EXPECT_EQ(dlg.m_list.GetCellText(2, 0), QStringLiteral("Nacht"));  // "1.005" < "12" < "3"
  // The notice counts columns from 1, so 3 is the name column that GetCellText reads as 2.
  heading.value[0] = 3;
  SendNotify(&dlg.m_list, NM_GRID_HEADINGCLICKED, heading);
  EXPECT_EQ(dlg.m_list.GetCellText(2, 0), QStringLiteral("Früh"));
  EXPECT_EQ(dlg.result(), 0);  // only a double-click chooses
}

TEST_F(DayProgSelectTest, DoubleClickReturnsTheCodeWithoutSeparator)
{
  CDayProgSelectDlg dlg;
  dlg.show();
  dlg.m_list.setCurrentCell(1, 2);  // Nacht, 1.005
  // The record is left as constructed, so the chosen code comes from the grid's current row, set
  // just above.
  NotifyRecord click;
  SendNotify(&dlg.m_list, NM_GRID_DCLICKED, click);
  EXPECT_EQ(dlg.result(), IDOK);
  EXPECT_EQ(dlg.m_bChosen, 1);
  EXPECT_EQ(dlg.m_nChosenCode, 1005);
}

TEST_F(DayProgSelectTest, RecordModeNumbersThePositions)
{
  // The server assigns rec_num, so it is read back instead of assumed. Code 3 before code 12 is
  // the reverse of the order by name, which shows that the rows follow the record list.
  const QString first = Scalar(QStringLiteral("SELECT rec_num FROM DayProg WHERE Code=3"));
  const QString second = Scalar(QStringLiteral("SELECT rec_num FROM DayProg WHERE Code=12"));
  const QStringList records{first, second};
  CDayProgSelectDlg dlg;
  dlg.m_strColumn = QStringLiteral("Name");
  // The dialog gets a pointer to the local list, so the list is declared first and outlives it.
  dlg.m_pRecords = &records;
  dlg.show();
  EXPECT_TRUE(dlg.m_list.isColumnHidden(0));
  EXPECT_EQ(dlg.m_list.GetCellText(2, 0) + dlg.m_list.GetCellText(2, 1), QStringLiteral("SpätFrüh"));
  dlg.m_list.setCurrentCell(1, 2);
  NotifyRecord click;
  SendNotify(&dlg.m_list, NM_GRID_DCLICKED, click);
  // In this mode the result is the row's position counted from 1: row 1 gives 2, not Früh's code
  // 12.
  EXPECT_EQ(dlg.m_nChosenCode, 2);
}

TEST(DayProgPlacementTest, TurnsLeftAndUpAtTheEdges)
{
  const QRect area(0, 0, 800, 600);
  const QSize size(200, 300);
  EXPECT_EQ(PlaceNextToPoint({100, 100}, size, area), QPoint(100, 100));
  // 700 + 200 passes the right edge at 800, so the box goes to the left of the point, at 700 - 200
  // = 500. Below, 500 + 300 passes 600, so it goes up to 200. Reaching 800 and 600 exactly still
  // counts as fitting.
  EXPECT_EQ(PlaceNextToPoint({700, 100}, size, area), QPoint(500, 100));
  EXPECT_EQ(PlaceNextToPoint({100, 500}, size, area), QPoint(100, 200));
  EXPECT_EQ(PlaceNextToPoint({600, 300}, size, area), QPoint(600, 300));  // exactly fits
}

TEST_F(DayProgSelectTest, OpensLeftOfAPointNearTheMainWindowsRightEdge)
{
  QWidget mainWindow;
  mainWindow.setGeometry(0, 0, 800, 600);
  mainWindow.show();
  selector.mainWindow = &mainWindow;
  CDayProgSelectDlg dlg(&mainWindow);
  dlg.m_point = QPoint(780, 20);
  dlg.show();
  const QPoint point = mainWindow.mapToGlobal(QPoint(780, 20));
  // QRect::right() is left + width - 1, so one is added to get the edge that touches the point.
  EXPECT_EQ(dlg.geometry().right() + 1, point.x());
  EXPECT_EQ(dlg.geometry().top(), point.y());
}

// A clerk types the period as the mask shows it; a date that cannot be
// read is refused and the dialog stays open on that field.
TEST(PeriodDlgTest, TypedPeriodIsTakenAndARefusedDateKeepsTheDialogOpen)
{
  CPeriodDlg dlg(QStringLiteral("20240301"), QString());
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Zeitspanne"));
  auto* from = static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_PERIOD_FROM));
  auto* to = static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_PERIOD_TO));
  EXPECT_EQ(from->text(), QStringLiteral("01.03.24"));
  EXPECT_EQ(to->text(), QStringLiteral("__.__.__"));
  FocusControl(from);
  TypeText(from, QStringLiteral("15.12.26"));
  {
    // The script covers just the first OK, where the end date is still the empty mask; the second
    // OK, with both dates filled, has to close the dialog without a box.
    MessageScript messages;
    messages.Expect(IDOK, QStringLiteral("Datumsfehler !!!"));
    static_cast<QAbstractButton*>(dlg.GetDlgItem(IDOK))->click();
  }
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_TRUE(to->hasFocus());
  EXPECT_EQ(from->text(), QStringLiteral("15.12.26"));
  // No FocusControl is needed here, as the refusal has already put the focus on this field.
  TypeText(to, QStringLiteral("31.12.26"));
  static_cast<QAbstractButton*>(dlg.GetDlgItem(IDOK))->click();
  EXPECT_EQ(dlg.result(), IDOK);
  EXPECT_EQ(dlg.m_strFrom, QStringLiteral("20261215"));
  EXPECT_EQ(dlg.m_strTo, QStringLiteral("20261231"));
}
