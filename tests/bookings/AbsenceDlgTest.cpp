// The absence dialog in a real main frame: opened by its command and by the
// month overview's absence column, read-only at level 1; entries for one
// person and for a group with their journal rows and recalculation; input
// that is refused and loses nothing; deleting, list edits, filters and the
// year; the printout read back from a PDF.
#include "../app/DayPaneFrame.h"
#include "BookingsFixture.h"
#include "bookings/gui/AbsenceDlg.h"
#include "bookings/gui/AbsencePrint.h"
#include "bookings/gui/BookingWindows.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "common/gui/DateEdit.h"
#include "common/gui/GridBase.h"
#include "common/gui/GroupSelectDlg.h"
#include "common/gui/RangeCalendar.h"
#include "common/gui/TimeEdit.h"
#include "overviews/MonthOvView.h"
#include "shell/ShellRegistry.h"
#include "support/GridInput.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/RefusalTold.h"
#include "support/Shot.h"
#include "support/TypedDates.h"
#include "support/TestRights.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

class AbsenceDlgTest : public BookingsCompanyTest {
protected:
  void SetUp() override
  {
    BookingsCompanyTest::SetUp();
    CDbTable table;
    for (const char* name : {"GroupDef", "Absent", "ChangeLog"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
    Exec("DELETE FROM absent");
    Exec("UPDATE persstam SET Disabled = 'F'");
    Exec("UPDATE deps SET name = 'Verwaltung' WHERE code = 1");
    Exec("UPDATE persstam SET name = 'Berg' WHERE filenr = 1");
    Exec("UPDATE persstam SET name = 'Adler', dptmt = 2 WHERE filenr = 2");
    g_bServiceAccount = false;
    GiveRight("MPK004", 0);
    ShowDayPane(m_frame, "1", "20240110");
    RegisterBookingWindows();
  }

  void TearDown() override
  {
    m_dialog.reset();
    m_frame.reset();
    ShellRegistry().Clear();
    BookingsCompanyTest::TearDown();
  }

  // The dialog shown as the command shows it, without its modal loop.
  CAbsenceDlg& Open()
  {
    m_dialog = std::make_unique<CAbsenceDlg>(m_frame.get());
    m_dialog->show();
    return *m_dialog;
  }

  template <class T = QWidget>
  T* Item(int id) const
  {
    return static_cast<T*>(m_dialog->GetDlgItem(id));
  }
  void Click(int id) const { static_cast<QAbstractButton*>(m_dialog->GetDlgItem(id))->click(); }
  CGridBase* List() const { return Item<CGridBase>(IDC_ABS_LIST); }
  void Choose(int comboId, const QString& text) const
  {
    auto* combo = Item<QComboBox>(comboId);
    combo->setCurrentIndex(combo->findText(text));
    emit combo->activated(combo->currentIndex());
  }
  void Enter(const QString& reason, const QString& from, const QString& to, const QString& time = QString()) const
  {
    auto* reasons = Item<QComboBox>(IDC_ABS_REASON);
    reasons->setCurrentIndex(reasons->findText(reason));
    Item<CDateEdit>(IDC_ABS_FROM)->setText(from);
    Item<CDateEdit>(IDC_ABS_TO)->setText(to);
    Item<CDurationEdit>(IDC_ABS_TIME)->setText(time);
  }
  // The listed rows as "name reason from to time".
  QStringList Listed() const
  {
    QStringList rows;
    for (int row = 0; row < List()->rowCount(); ++row) {
      QStringList cells;
      for (int col = 0; col < 5; ++col)
        cells << List()->GetCellText(col, row);
      rows << cells.join(u' ').trimmed();
    }
    return rows;
  }
  static void Add(const char* person, int code, const char* from, const char* to, int minutes = 0)
  {
    Exec(QStringLiteral("INSERT INTO absent (persid, abscode, fromdate, todate, `time`) VALUES ('%1', %2, '%3', '%4', %5)")
             .arg(person)
             .arg(code)
             .arg(from, to)
             .arg(minutes));
  }
  static QString Absences()
  {
    return Scalar("SELECT GROUP_CONCAT(CONCAT(persid, '/', abscode, '/', fromdate, '-', todate, '/', `time`) "
                  "ORDER BY persid, fromdate, rec_num SEPARATOR ' ') FROM absent");
  }
  static QString Journal() { return Scalar("SELECT GROUP_CONCAT(CONCAT(type, '/', persid) ORDER BY rec_num) FROM changelog"); }
  // Day rows of a person in a period, deleted so that a recalculation shows
  // by writing them again; none before the first calculation made the table.
  static void DropDays(const char* person, const char* from, const char* to)
  {
    theDatabase.Execute(
        QStringLiteral("DELETE FROM ct202401 WHERE cardnr = %1 AND datum BETWEEN '%2' AND '%3'").arg(person, from, to));
  }
  static int Days(const char* person, const char* from, const char* to)
  {
    return Scalar(QStringLiteral("SELECT COUNT(*) FROM ct202401 WHERE cardnr = %1 AND datum BETWEEN '%2' AND '%3'")
                      .arg(person, from, to))
        .toInt();
  }

  std::unique_ptr<CMainFrame> m_frame;
  std::unique_ptr<CAbsenceDlg> m_dialog;
};

TEST_F(AbsenceDlgTest, OpensFromItsCommandAndTheMonthOverviewReadOnlyAtLevelOne)
{
  Add("1", 20, "20240105", "20240110");
  const auto opened = [](bool writable) {
    return [writable](CAbsenceDlg& dialog) {
      EXPECT_EQ(dialog.GetDlgItem(IDOK)->isEnabled(), writable);
      EXPECT_EQ(dialog.GetDlgItem(IDC_ABS_DELETE)->isEnabled(), writable);
      EXPECT_EQ(static_cast<QComboBox*>(dialog.GetDlgItem(IDC_ABS_FILTER_NAME))->currentData().toString(), "1");
      EXPECT_EQ(dialog.Year(), 2024);
      EXPECT_EQ(dialog.ListedRecords().size(), 1u);
      EXPECT_FALSE(dialog.GetDlgItem(IDC_ABS_UNDO)->isEnabled());
      EXPECT_EQ(dialog.GetDlgItemText(IDC_ABS_FROM), "31.01.24") << "today";
      if (writable)
        SaveShot(dialog, "absences");
      else  // a list edit at level 1 stores nothing
        EditGridCell(*static_cast<CGridBase*>(dialog.GetDlgItem(IDC_ABS_LIST)), 2, 0, "01.01.24");
      static_cast<QAbstractButton*>(dialog.GetDlgItem(IDCANCEL))->click();
    };
  };
  {
    ModalScript dialogs;
    dialogs.Expect<CAbsenceDlg>(opened(true));
    m_frame->RunCommand(32830);
  }
  {
    // The month overview's absence column opens it on the clicked day.
    ModalScript dialogs;
    dialogs.Expect<CAbsenceDlg>(opened(true));
    CMonthOvView view;
    NotifyRecord record;
    record.value[0] = MCOL_ABSENCE_NAME + 1;
    record.value[1] = 9;
    view.OnNotify(NM_GRID_DCLICKED, record);
    EXPECT_EQ(m_frame->CurrentDay(), "20240110");
  }
  GiveRight("MPK004", 4);  // level 1 in the second person circle
  {
    ModalScript dialogs;
    dialogs.Expect<CAbsenceDlg>(opened(false));
    m_frame->RunCommand(32830);
  }
  EXPECT_EQ(Absences(), "1/20/20240105-20240110/0");
  GiveRight("MPK004", 2);
  m_frame->RunCommand(32830);  // no dialog: none is expected
}

TEST_F(AbsenceDlgTest, EntryForOnePersonAsksOnceAtAnOverlapAndRecalculatesEitherWay)
{
  Add("1", 20, "20240105", "20240110");
  CAbsenceDlg& dialog = Open();
  DropDays("1", "20240110", "20240112");
  Enter("Krank", "10.01.24", "12.01.24");
  {
    MessageScript boxes;
    boxes.Expect(IDNO, "liegt bereits eine Abwesenheit vor");
    Click(IDOK);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].title, "Achtung");
  }
  EXPECT_EQ(Absences(), "1/20/20240105-20240110/0");
  EXPECT_EQ(Days("1", "20240110", "20240112"), 3) << "recalculated although nothing was stored";
  EXPECT_EQ(Item<CDurationEdit>(IDC_ABS_TIME)->text(), " 0:00");

  DropDays("1", "20240110", "20240112");
  Enter("Krank", "10.01.24", "12.01.24", "");
  {
    MessageScript boxes;
    boxes.Expect(IDYES, "liegt bereits eine Abwesenheit vor");
    Click(IDOK);
  }
  EXPECT_EQ(Absences(), "1/20/20240105-20240110/0 1/21/20240110-20240112/0");
  EXPECT_EQ(Journal(), "30/1");
  EXPECT_EQ(Days("1", "20240110", "20240112"), 3);
  EXPECT_EQ(Listed(), (QStringList{"Berg Urlaub 05.01.24 10.01.24", "Berg Krank 10.01.24 12.01.24"}))
      << "an empty time is listed empty";

  // Minutes are stored as typed; no overlap, no question.
  Enter("Urlaub", "15.01.24", "15.01.24", " 4:30");
  Click(IDOK);
  EXPECT_EQ(Scalar("SELECT `time` FROM absent WHERE fromdate = '20240115'"), "270");
  EXPECT_EQ(List()->GetCellText(4, 2), " 4:30");
  EXPECT_EQ(dialog.ListedRecords().size(), 3u);
}

TEST_F(AbsenceDlgTest, AGroupEntryStoresForEveryPersonWithoutAQuestion)
{
  Add("1", 20, "20240105", "20240110");
  Add("2", 20, "20240105", "20240110");
  CAbsenceDlg& dialog = Open();
  {
    ModalScript dialogs;
    dialogs.Expect<CGroupSelectDlg>([](CGroupSelectDlg& group) {
      static_cast<QAbstractButton*>(group.GetDlgItem(IDOK))->click();
    });
    Click(IDC_ABS_GROUPS);
  }
  EXPECT_TRUE(dialog.GroupChosen());
  EXPECT_FALSE(Item(IDC_ABS_GROUP_ICON)->isHidden());
  DropDays("1", "20240108", "20240109");
  DropDays("2", "20240108", "20240109");
  Enter("Krank", "08.01.24", "09.01.24");
  Click(IDOK);
  EXPECT_EQ(Absences(), "1/20/20240105-20240110/0 1/21/20240108-20240109/0 "
                        "2/20/20240105-20240110/0 2/21/20240108-20240109/0");
  EXPECT_EQ(Journal(), "30/2,30/1") << "in the order of the selector";
  EXPECT_EQ(Days("1", "20240108", "20240109") + Days("2", "20240108", "20240109"), 4);
  EXPECT_FALSE(dialog.GroupChosen());
  EXPECT_TRUE(Item(IDC_ABS_GROUP_ICON)->isHidden());

  // The next entry is for the chosen person again.
  Enter("Urlaub", "22.01.24", "22.01.24");
  Click(IDOK);
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(persid) FROM absent WHERE fromdate = '20240122'"), "1");
}

TEST_F(AbsenceDlgTest, BadInputIsRefusedAndLosesNothing)
{
  Open();
  struct Case {
    const char* reason;
    const char* from;
    const char* to;
    const char* time;
    const char* message;  // none: refused without a word
  };
  const Case cases[] = {
    {"Urlaub", "32.01.24", "02.02.24", "", "Vom: „32.01.24“ ist kein gültiges Datum"},
    {"Urlaub", "01.13.24", "02.02.24", "", "Vom: „01.13.24“ ist kein gültiges Datum"},
    {"Urlaub", "01.02.24", "__.__.__", "", "Bis: „__.__.__“ ist kein gültiges Datum"},
    {"Urlaub", "05.02.24", "02.02.24", "", "Das Ende liegt vor dem Beginn"},
    {"Urlaub", "01.02.24", "02.02.24", "1_:__", "Fehlerhafte Eingabe"},
    {"Urlaub", "01.02.24", "02.02.24", " 1:75", "Fehlerhafte Eingabe"},
    {"", "01.02.24", "02.02.24", "", nullptr},
  };
  for (const Case& c : cases) {
    Enter(c.reason, c.from, c.to, c.time);
    MessageScript boxes;
    if (c.message)
      boxes.Expect(IDOK, c.message);
    Click(IDOK);
    EXPECT_EQ(Item<CDateEdit>(IDC_ABS_FROM)->text(), c.from) << "the typed text stays";
    EXPECT_EQ(Item<CDurationEdit>(IDC_ABS_TIME)->text(), c.time);
  }
  EXPECT_EQ(Absences(), "");
  EXPECT_EQ(Journal(), "");
}

// A clerk clicks into the filled days and types over them: a date is stored
// as typed, a four-digit year whole; a text that is not one date is refused
// naming the field, nothing stored.
TEST_F(AbsenceDlgTest, TypedDaysAreStoredAsTypedOrRefusedNamingTheField)
{
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Open()));
  const auto typeOver = [this](int id, const char* typed) {
    auto* edit = Item<CDateEdit>(id);
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
    QTest::keyClicks(edit, QString::fromLatin1(typed));
  };
  for (const TypedDate& c : kTypedDates) {
    Exec("DELETE FROM absent");
    typeOver(IDC_ABS_FROM, c.typed);
    typeOver(IDC_ABS_TO, c.typed);
    EXPECT_EQ(Item<CDateEdit>(IDC_ABS_FROM)->text(), c.shown);
    MessageScript boxes;
    if (!c.stored)
      boxes.Expect(IDOK, QString::fromUtf8("Vom: „%1“ ist kein gültiges Datum").arg(c.shown));
    Click(IDOK);
    EXPECT_EQ(Absences(), c.stored ? QStringLiteral("1/20/%1-%1/0").arg(c.stored) : QString()) << c.typed;
    if (!c.stored)
      SaveShot(*m_dialog, "absences_day_refused");
  }
}

// The list's days typed over as well, the cell left by a click, by Tab or
// by a button (the year shown again); days left as listed keep their year
// when the reason is changed, also a year the two digits show as 20YY.
TEST_F(AbsenceDlgTest, ListDaysAreStoredAsTypedOrRefusedAndAnUnchangedDayKeepsItsYear)
{
  Add("1", 20, "20240105", "20240112");
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Open()));
  for (const CellLeaving how : kCellLeavings) {
    for (const TypedDate& c : kTypedDates) {
      Exec("UPDATE absent SET fromdate = '20240105'");
      m_dialog->FillList();
      MessageScript boxes;
      if (!c.stored)
        boxes.Expect(IDOK, QString::fromUtf8("Beginn: „%1“ ist kein gültiges Datum").arg(c.shown));
      TypeIntoGridCell(*List(), 2, 0, QString::fromLatin1(c.typed), how);
      QTest::mouseClick(Item(IDC_ABS_NEXT_YEAR), Qt::LeftButton);
      QTest::mouseClick(Item(IDC_ABS_PREV_YEAR), Qt::LeftButton);
      EXPECT_EQ(Absences(), QStringLiteral("1/20/%1-20240112/0").arg(c.stored ? c.stored : "20240105"))
          << c.typed << " " << LeavingName(how);
    }
  }
  Exec("UPDATE absent SET fromdate = '19850105', todate = '19850112'");
  for (int year = 2024; year > 1985; --year)
    Click(IDC_ABS_PREV_YEAR);
  ASSERT_EQ(Listed(), QStringList{"Berg Urlaub 05.01.85 12.01.85"});
  EditGridCell(*List(), 1, 0, "Krank");
  EXPECT_EQ(Absences(), "1/21/19850105-19850112/0");
}

// A day typed into an emptied list cell after it was opened by a click, a
// double click, or a double click and a click into the editor is stored as
// typed (the end first: the start then lies before it).
TEST_F(AbsenceDlgTest, DaysTypedIntoAnEmptiedCellHoweverItWasOpenedAreStored)
{
  Add("1", 21, "20240105", "20240112");
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Open()));
  for (const CellOpening how : kCellOpenings) {
    Exec("UPDATE absent SET fromdate = '20240105', todate = '20240112'");
    m_dialog->FillList();
    for (const auto& [col, typed] : {std::pair{3, "30.11.26"}, std::pair{2, "01.11.26"}}) {
      List()->setCurrentCell(0, 0);
      List()->SetCellText(col, 0, QString());
      OpenAndTypeIntoGridCell(*List(), col, 0, QString::fromLatin1(typed), how);
      QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualRect(List()->model()->index(0, 0)).center());
    }
    EXPECT_EQ(Absences(), "1/21/20261101-20261130/0") << OpeningName(how);
  }
}

// A day typed into the last row after a click and ended by Enter, which has
// no row to move on to, is stored before "Beenden" closes the dialog, and
// the dialog opened again shows it.
TEST_F(AbsenceDlgTest, ADayEndedByEnterInTheLastRowIsStoredBeforeTheDialogCloses)
{
  SetClockOverride([] { return QDateTime(QDate(2026, 12, 15), QTime(9, 0)); });
  const struct {
    const char* column;
    int col;
    const char* to;  // the last row's end as listed
    const char* stored;
    const char* shown;
  } cases[] = {
    {"Ende", 3, "20261212", "1/21/20261205-20261231/0", "Berg Krank 05.12.26 31.12.26"},
    {"Beginn", 2, "20261231", "1/21/20261231-20261231/0", "Berg Krank 31.12.26 31.12.26"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    Exec("DELETE FROM absent");
    Add("1", 20, "20261201", "20261202");
    Add("1", 21, "20261205", c.to);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Open()));
    ASSERT_EQ(List()->rowCount(), 2);
    OpenAndTypeIntoGridCell(*List(), c.col, 1, "31.12.26", CellOpening::Click);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::mouseClick(Item(IDCANCEL), Qt::LeftButton);
    EXPECT_EQ(Absences(), QStringLiteral("1/20/20261201-20261202/0 %1").arg(c.stored));
    m_dialog.reset();
    Open();
    EXPECT_EQ(Listed(), (QStringList{"Berg Urlaub 01.12.26 02.12.26", c.shown}));
  }
}

// "Grund" chosen in the cell's drop list is stored however the cell is left:
// by a click on another row or into the list's empty space below the rows.
TEST_F(AbsenceDlgTest, AReasonChosenInTheListIsStoredAndShownOnReopening)
{
  const auto cellCenter = [this](int col, int row) { return List()->visualRect(List()->model()->index(row, col)).center(); };
  for (const bool belowTheRows : {true, false}) {
    SCOPED_TRACE(belowTheRows ? "below the rows" : "another row");
    Exec("DELETE FROM absent");
    Add("1", 21, "20240105", "20240106");
    Add("1", 21, "20240110", "20240110");
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Open()));
    ASSERT_EQ(Listed(), (QStringList{"Berg Krank 05.01.24 06.01.24", "Berg Krank 10.01.24 10.01.24"}));
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, cellCenter(1, 0));
    auto* reasons = List()->findChild<QComboBox*>();
    ASSERT_NE(reasons, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([reasons] { return reasons->view()->isVisible(); }));
    const QModelIndex vacation = reasons->model()->index(reasons->findText("Urlaub"), 0);
    QTest::mouseClick(reasons->view()->viewport(), Qt::LeftButton, {}, reasons->view()->visualRect(vacation).center());
    const QRect lastRow = List()->visualRect(List()->model()->index(1, 1));
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {},
                      belowTheRows ? QPoint(lastRow.center().x(), lastRow.bottom() + 20) : cellCenter(0, 1));
    EXPECT_EQ(List()->GetCellText(1, 0), "Urlaub");
    EXPECT_EQ(Absences(), "1/20/20240105-20240106/0 1/21/20240110-20240110/0");
    m_dialog.reset();
    Open();
    EXPECT_EQ(Listed(), (QStringList{"Berg Urlaub 05.01.24 06.01.24", "Berg Krank 10.01.24 10.01.24"}));
  }
}

// A change that cannot be stored, the row changed at another workstation or
// the right taken meanwhile, is told and the row shows what is stored.
TEST_F(AbsenceDlgTest, AListEditOfARowChangedMeanwhileOrWithoutTheRightIsToldAndUndone)
{
  Add("1", 21, "20240105", "20240106");
  Open();
  CDatabase other;
  ASSERT_TRUE(other.Open(TestConnectionString(DatabaseName())));
  const struct {
    const char* meanwhile;
    std::function<void()> happen;
    int col;
    const char* text;
  } refused[] = {
    {"changed at another workstation", [&other] { other.Execute("UPDATE absent SET todate = '20240107'"); }, 1, "Urlaub"},
    {"the right taken", [] { GiveRight("MPK004", 1); }, 3, "08.01.24"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.meanwhile);
    c.happen();
    MessageScript boxes;
    boxes.Expect(IDOK, "Die Änderung konnte nicht gespeichert werden.");
    EditGridCell(*List(), c.col, 0, c.text);
    EXPECT_EQ(Absences(), "1/21/20240105-20240107/0");
    EXPECT_EQ(Listed(), QStringList{"Berg Krank 05.01.24 07.01.24"});
  }
  GiveRight("MPK004", 0);
  EditGridCell(*List(), 3, 0, "08.01.24");
  EXPECT_EQ(Absences(), "1/21/20240105-20240108/0") << "the row as read again";
}

TEST_F(AbsenceDlgTest, DeletesTheSelectedRowsAfterOneQuestion)
{
  Add("1", 20, "20240105", "20240106");
  Add("1", 21, "20240110", "20240110");
  Add("2", 20, "20240115", "20240116");
  Open();
  Choose(IDC_ABS_FILTER_NAME, "<alle>");
  ASSERT_EQ(List()->rowCount(), 3);
  const auto select = [this](std::initializer_list<int> rows) {
    List()->clearSelection();
    for (const int row : rows)
      List()->selectionModel()->select(List()->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
  };
  select({1, 2});
  {
    MessageScript boxes;
    boxes.Expect(IDNO, "Soll der Eintrag wirklich gelöscht werden?");
    Click(IDC_ABS_DELETE);
  }
  EXPECT_EQ(List()->rowCount(), 3);
  EXPECT_FALSE(Item(IDC_ABS_UNDO)->isEnabled());

  select({0, 1});  // Adler, then Berg's first row
  DropDays("1", "20240105", "20240106");
  DropDays("2", "20240115", "20240116");
  {
    MessageScript boxes;
    boxes.Expect(IDYES, "Soll der Eintrag wirklich gelöscht werden?");
    Click(IDC_ABS_DELETE);
  }
  EXPECT_EQ(Absences(), "1/21/20240110-20240110/0");
  EXPECT_EQ(Journal(), "32/2,32/1");
  EXPECT_EQ(Scalar("SELECT CONCAT(datefrom, '-', dateto, '/', fct) FROM changelog WHERE persid = '1'"),
            "20240105-20240106/20");
  EXPECT_EQ(Days("1", "20240105", "20240106") + Days("2", "20240115", "20240116"), 4) << "each recalculated";
  EXPECT_EQ(Listed(), QStringList{"Berg Krank 10.01.24 10.01.24"});
  EXPECT_TRUE(Item(IDC_ABS_UNDO)->isEnabled());
}

TEST_F(AbsenceDlgTest, ListEditsStoreThePeriodAndReasonOrRestoreTheCells)
{
  Add("1", 20, "20240110", "20240112");
  Open();
  DropDays("1", "20240108", "20240112");
  EditGridCell(*List(), 2, 0, "08.01.24");
  EXPECT_EQ(Absences(), "1/20/20240108-20240112/0");
  EXPECT_EQ(Days("1", "20240108", "20240109"), 2) << "from the earlier start";

  EditGridCell(*List(), 1, 0, "Krank");
  EXPECT_EQ(Absences(), "1/21/20240108-20240112/0");

  struct Case {
    int col;
    const char* text;
    const char* message;
  };
  const Case refused[] = {
    {3, "32.01.24", "Ende: „32.01.24“ ist kein gültiges Datum"},
    {2, "__.__.__", "Datumsfehler !!!"},
    {2, "13.01.24", "Das Ende liegt vor dem Beginn"},
  };
  for (const Case& c : refused) {
    MessageScript boxes;
    boxes.Expect(IDOK, c.message);
    EditGridCell(*List(), c.col, 0, c.text);
    EXPECT_EQ(Absences(), "1/21/20240108-20240112/0") << c.text;
    EXPECT_EQ(List()->GetCellText(2, 0) + " " + List()->GetCellText(3, 0), "08.01.24 12.01.24") << "restored";
  }
  // A double click on a date starts its editing.
  NotifyRecord click;
  click.value[0] = 3 + 1;
  click.value[1] = 0;
  SendNotify(List(), NM_GRID_DCLICKED, click);
  const QList<QLineEdit*> editors = List()->viewport()->findChildren<QLineEdit*>();
  EXPECT_TRUE(std::any_of(editors.begin(), editors.end(), [](QLineEdit* editor) { return editor->isVisible(); }));
  EXPECT_EQ(List()->currentColumn(), 3);
  EditGridCell(*List(), 4, 0, " 2:00");
  EXPECT_EQ(Absences(), "1/21/20240108-20240112/0") << "the time is not stored";
  EXPECT_EQ(Journal(), "") << "list edits journal nothing";
}

TEST_F(AbsenceDlgTest, FiltersYearButtonsAndThePeriod)
{
  Add("1", 20, "20231220", "20240105");
  Add("1", 21, "20240310", "20240310");
  Add("2", 20, "20240601", "20240602");
  CAbsenceDlg& dialog = Open();
  EXPECT_EQ(Listed(), (QStringList{"Berg Urlaub 20.12.23 05.01.24", "Berg Krank 10.03.24 10.03.24"}));
  Choose(IDC_ABS_FILTER_NAME, "<alle>");
  EXPECT_EQ(List()->rowCount(), 3);
  EXPECT_EQ(List()->GetCellText(0, 0), "Adler") << "by name";

  Click(IDC_ABS_PREV_YEAR);
  EXPECT_EQ(dialog.GetDlgItemText(IDC_ABS_YEAR), "2023");
  EXPECT_EQ(Listed(), QStringList{"Berg Urlaub 20.12.23 05.01.24"});
  Click(IDC_ABS_NEXT_YEAR);
  EXPECT_EQ(List()->rowCount(), 3);

  Choose(IDC_ABS_FILTER_REASON, "Krank");
  EXPECT_EQ(Listed(), QStringList{"Berg Krank 10.03.24 10.03.24"});
  Choose(IDC_ABS_FILTER_REASON, "<alle>");

  // The department refills the names with its persons of the selector.
  Choose(IDC_ABS_FILTER_DEPARTMENT, "Verwaltung");
  auto* names = Item<QComboBox>(IDC_ABS_FILTER_NAME);
  ASSERT_EQ(names->count(), 2);
  EXPECT_EQ(names->itemData(1).toString(), "1");
  EXPECT_EQ(List()->rowCount(), 2);
  Choose(IDC_ABS_FILTER_DEPARTMENT, "<alle>");
  EXPECT_EQ(names->count(), 3);

  // "Zeitraum" with both days in order; otherwise the whole year.
  struct Case {
    const char* from;
    const char* to;
    int rows;
  };
  const Case periods[] = {{"01.03.", "31.05.", 1}, {"31.05.", "01.03.", 3}, {"01.03.", "__.__.", 3}, {"05.01.", "10.03.", 2}};
  Click(IDC_ABS_PERIOD);
  for (const Case& c : periods) {
    Item<CDateEdit>(IDC_ABS_PERIOD_FROM)->setText(c.from);
    Item<CDateEdit>(IDC_ABS_PERIOD_TO)->setText(c.to);
    dialog.FillList();
    EXPECT_EQ(List()->rowCount(), c.rows) << c.from << " " << c.to;
  }
  Click(IDC_ABS_PERIOD);
  EXPECT_FALSE(Item(IDC_ABS_PERIOD_FROM)->isEnabled());
  EXPECT_EQ(List()->rowCount(), 3);
}

namespace {
// Prints the list into a PDF file (no printer here: the file is asked for)
// and reads its pages back as text.
QStringList PrintedPages(CAbsenceDlg& dialog, const QString& pdf)
{
  {
    MessageScript boxes;
    boxes.ExpectFile(pdf);
    static_cast<QAbstractButton*>(dialog.GetDlgItem(IDC_ABS_PRINT))->click();
  }
  QProcess text;
  text.start("pdftotext", {"-layout", pdf, "-"});
  EXPECT_TRUE(text.waitForFinished());
  return QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
}
} // namespace

TEST_F(AbsenceDlgTest, PrintsTheListOnPagesWithoutTheTimeAndNothingWhenEmpty)
{
  // More rows than one page holds.
  for (const char* month : {"02", "03"})
    for (int day = 1; day <= 28; ++day)
      for (const char* person : {"1", "2"}) {
        const QString date = QString::asprintf("2024%s%02d", month, day);
        Add(person, 20, qPrintable(date), qPrintable(date), 60);
      }
  CAbsenceDlg& dialog = Open();
  Choose(IDC_ABS_FILTER_NAME, "<alle>");
  QTemporaryDir dir;
  const QStringList pages = PrintedPages(dialog, dir.filePath("absences.pdf"));
  ASSERT_GE(pages.size(), 2);
  for (const QString& page : pages) {
    EXPECT_TRUE(page.contains("Abwesenheitsübersicht") && page.contains("01.01.2024 - 31.12.2024")
                && page.contains("31.01.24"))
        << page.left(300).toStdString();
    for (const char* heading : {"Name", "Grund", "Beginn", "Ende"})
      EXPECT_TRUE(page.contains(heading)) << heading;
    EXPECT_FALSE(page.contains("Zeit") || page.contains("1:00"));
    EXPECT_FALSE(page.contains("Abteilung"));
  }
  EXPECT_TRUE(pages[0].contains("Seite: 1") && pages[1].contains("Seite: 2"));
  EXPECT_TRUE(pages[0].contains("Adler"));
  EXPECT_TRUE(pages.last().contains("Berg"));

  // Under a department filter and a period.
  Choose(IDC_ABS_FILTER_DEPARTMENT, "Verwaltung");
  Click(IDC_ABS_PERIOD);
  Item<CDateEdit>(IDC_ABS_PERIOD_FROM)->setText("01.02.");
  Item<CDateEdit>(IDC_ABS_PERIOD_TO)->setText("02.02.");
  dialog.FillList();
  ASSERT_EQ(List()->rowCount(), 2);
  const QStringList one = PrintedPages(dialog, dir.filePath("filtered.pdf"));
  ASSERT_EQ(one.size(), 1);
  EXPECT_TRUE(one[0].contains("Abteilung: Verwaltung"));
  EXPECT_TRUE(one[0].contains("01.02.2024 - 02.02.2024"));
  // Days out of order list the whole year, and the header says so.
  Item<CDateEdit>(IDC_ABS_PERIOD_FROM)->setText("03.02.");
  dialog.FillList();
  EXPECT_TRUE(PrintedPages(dialog, dir.filePath("year.pdf"))[0].contains("01.01.2024 - 31.12.2024"));

  // An empty list asks for no printer and prints nothing.
  Click(IDC_ABS_NEXT_YEAR);
  ASSERT_EQ(List()->rowCount(), 0);
  Click(IDC_ABS_PRINT);
}

// A page too narrow for the four columns at the usual width narrows the
// characters: every column keeps its heading and its cell.
TEST(AbsencePrintTest, ANarrowPageKeepsEveryColumn)
{
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("narrow.pdf"));
  printer.setPageSize(QPageSize(QSizeF(90, 200), QPageSize::Millimeter));
  AbsencePrintout printout{"01.01.2024", "01.01.2024", "31.01.24", "", {{"Berg", "Urlaub", "02.01.24", "03.01.24"}}};
  ASSERT_EQ(PrintAbsences(printer, printout), 1);
  QProcess text;
  text.start("pdftotext", {printer.outputFileName(), "-"});
  ASSERT_TRUE(text.waitForFinished());
  const QString page = QString::fromUtf8(text.readAllStandardOutput());
  for (const char* text : {"Name", "Berg", "Grund", "Urlaub", "Beginn", "02.01.24", "03.01.24"})
    EXPECT_TRUE(page.contains(text)) << text;
  EXPECT_TRUE(page.contains("01.01.2024") && !page.contains(" - ")) << "one day: the first day alone";
}

TEST_F(AbsenceDlgTest, ARowAnotherWorkstationDeletedIsReportedAndJournalledNowhere)
{
  Add("1", 20, "20240105", "20240106");
  Add("1", 21, "20240110", "20240110");
  Open();
  ASSERT_EQ(List()->rowCount(), 2);
  CDatabase other;
  ASSERT_TRUE(other.Open(TestConnectionString(DatabaseName())));
  ASSERT_TRUE(other.Execute("DELETE FROM absent WHERE fromdate = '20240105'"));

  {
    MessageScript boxes;
    boxes.Expect(IDOK, "Die Änderung konnte nicht gespeichert werden.");
    EditGridCell(*List(), 3, 0, "07.01.24");
  }
  List()->selectionModel()->select(List()->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  {
    MessageScript boxes;
    boxes.Expect(IDYES, "wirklich gelöscht");
    boxes.Expect(IDOK, "fehlgeschlagen für: Berg");
    Click(IDC_ABS_DELETE);
  }
  EXPECT_EQ(Absences(), "1/21/20240110-20240110/0");
  EXPECT_EQ(Journal(), "");
  EXPECT_EQ(Listed(), QStringList{"Berg Krank 10.01.24 10.01.24"}) << "reloaded";
  EXPECT_FALSE(Item(IDC_ABS_UNDO)->isEnabled());
}

// An entry the server refuses (a trigger here, so the recalculation after it
// still runs) is journalled with the server's message, and the box says
// that the server refused and that the journal names why, not to try again.
TEST_F(AbsenceDlgTest, AnEntryTheServerRefusesIsJournalledAndToldInGerman)
{
  CAbsenceDlg& dialog = Open();
  Enter("Krank", "10.01.24", "12.01.24");
  Exec("CREATE TRIGGER refuse_absent BEFORE INSERT ON absent FOR EACH ROW "
       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no absences now'");
  ExpectRefusalTold({"entry", nullptr, [this] { QTest::mouseClick(Item(IDOK), Qt::LeftButton); }, {IDOK},
                     "Die Abwesenheit konnte nicht gespeichert werden für: Berg.", "no absences now"});
  Exec("DROP TRIGGER refuse_absent");
  EXPECT_EQ(Absences(), "");
  EXPECT_EQ(Journal(), "");
  EXPECT_TRUE(dialog.ListedRecords().empty());
}

TEST_F(AbsenceDlgTest, NamesakesStayApartByTheirNumbers)
{
  Exec("UPDATE persstam SET name = 'Berg'");
  m_frame->RefillPersonList();
  Add("1", 20, "20240115", "20240115");
  Open();
  auto* names = Item<QComboBox>(IDC_ABS_FILTER_NAME);
  ASSERT_EQ(names->count(), 3);
  EXPECT_EQ(names->currentData().toString(), "1") << "the main window's person, by number";
  names->setCurrentIndex(names->findData("2"));
  emit names->activated(names->currentIndex());
  EXPECT_EQ(List()->rowCount(), 0) << "the namesake's rows are not listed";
  Enter("Krank", "15.01.24", "15.01.24");
  Click(IDOK);  // no overlap question: person 2 has no absence
  EXPECT_EQ(Absences(), "1/20/20240115-20240115/0 2/21/20240115-20240115/0");
  EXPECT_EQ(Listed(), QStringList{"Berg Krank 15.01.24 15.01.24"});
}

TEST_F(AbsenceDlgTest, TheCalendarGivesThePeriodOfAtMost35Days)
{
  Open();
  auto* calendar = Item<CRangeCalendar>(IDC_ABS_CALENDAR);
  EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Monday);
  calendar->PickDays(QDate(2024, 2, 1), QDate(2024, 2, 10));
  EXPECT_EQ(Item<CDateEdit>(IDC_ABS_FROM)->text() + " " + Item<CDateEdit>(IDC_ABS_TO)->text(), "01.02.24 10.02.24");
  calendar->PickDays(QDate(2024, 3, 31), QDate(2024, 1, 1));  // dragged backwards, too far
  EXPECT_EQ(Item<CDateEdit>(IDC_ABS_FROM)->text() + " " + Item<CDateEdit>(IDC_ABS_TO)->text(), "26.02.24 31.03.24");
}

// Days of another century, stored before the stores kept to the date
// fields' years, are deleted as those days, not as the ones their two-digit
// text reads: the deletion recalculates 1987. The calendar picks none of
// them.
TEST_F(AbsenceDlgTest, DaysOfAnotherCenturyAreDeletedAsThemselvesAndNoneIsPicked)
{
  Exec("UPDATE persstam SET startcyc = '19870101'");
  SetClockOverride([] { return QDateTime(QDate(1987, 2, 28), QTime(18, 0)); });
  Add("1", 20, "19870202", "19870203");
  Open();
  Item<CRangeCalendar>(IDC_ABS_CALENDAR)->PickDays(QDate(1987, 2, 2), QDate(1987, 2, 3));
  EXPECT_EQ(Item<CDateEdit>(IDC_ABS_FROM)->text() + " " + Item<CDateEdit>(IDC_ABS_TO)->text(), "01.01.90 01.01.90");
  ASSERT_EQ(Listed(), QStringList{"Berg Urlaub 02.02.87 03.02.87"});
  const auto days = [] {
    return Scalar("SELECT COUNT(*) FROM ct198702 WHERE cardnr = 1 AND datum IN ('19870202', '19870203')");
  };
  Exec("DROP TABLE IF EXISTS ct198702");
  List()->selectRow(0);
  MessageScript boxes;
  boxes.Expect(IDYES, "Soll der Eintrag wirklich gelöscht werden?");
  Click(IDC_ABS_DELETE);
  EXPECT_EQ(Absences(), "");
  EXPECT_EQ(days(), "2") << "recalculated";
}
