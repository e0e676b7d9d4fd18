// The repair tools in a real main frame: each opened by its command, read
// only without full access; correction requests approved, rejected and
// acknowledged by ticking; bookings without a person moved to a corrected
// card's owner or deleted; lost data read from a chosen file; group
// bookings typed into the lines. Bad input is said and loses nothing.
#include "../app/DayPaneFrame.h"
#include "CorrectionRequestsFixture.h"
#include "bookings/gui/BadBookingsDlg.h"
#include "bookings/gui/BookingWindows.h"
#include "bookings/gui/CorrectionRequestsDlg.h"
#include "bookings/gui/GroupBookingDlg.h"
#include "bookings/gui/ReadLostDataDlg.h"
#include "calc/TimeCalc.h"
#include "common/format/MinutesFormat.h"
#include "common/gui/DateEdit.h"
#include "overviews/MonthOvView.h"
#include "overviews/OverviewWindows.h"
#include "overviews/VisualManager.h"
#include "shell/CalcEngineBinding.h"
#include "shell/ShellRegistry.h"
#include "support/GridInput.h"
#include "support/JournalMark.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/RefusalTold.h"
#include "support/Shot.h"
#include "support/TestRights.h"
#include "support/TypedDates.h"
#include "terminals/CalcEngine.h"
#include "terminalwindows/TerminalWindows.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <array>

namespace {
void Click(CAppDialog& dialog, int id) { static_cast<QAbstractButton*>(dialog.GetDlgItem(id))->click(); }

// A click on a check-box cell, as the user gives it.
void Tick(CGridBase& grid, int col, int row)
{
  const QRect cell = grid.visualRect(grid.model()->index(row, col));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
}

// A click as the window system delivers it: an open pop-up takes it first.
void ClickThroughWindow(QWidget* widget)
{
  QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, {},
                    widget->mapTo(widget->window(), widget->rect().center()));
}

bool ShowsText(const QTableWidget& list, const QString& text)
{
  for (int row = 0; row < list.rowCount(); ++row)
    for (int col = 0; col < list.columnCount(); ++col)
      if (const QTableWidgetItem* cell = list.item(row, col); cell && cell->text().trimmed() == text)
        return true;
  return false;
}

QStringList Column(const CGridBase& grid, int col)
{
  QStringList texts;
  for (int row = 0; row < grid.rowCount(); ++row)
    texts << grid.GetCellText(col, row);
  return texts;
}
} // namespace

class RepairDialogsTest : public CorrectionRequestsCompanyTest {
protected:
  void SetUp() override
  {
    CorrectionRequestsCompanyTest::SetUp();
    Exec("UPDATE persstam SET Disabled = 'F'");
    g_bServiceAccount = false;
    for (const char* key : {"MPK002", "MPK003", "MPK004"})
      GiveRight(QString::fromLatin1(key), 0);
    ShowDayPane(m_frame, "1", "20240110");
    RegisterBookingWindows();
  }
  void TearDown() override
  {
    m_frame.reset();
    ShellRegistry().Clear();
    CorrectionRequestsCompanyTest::TearDown();
  }

  template <class Dialog>
  void Run(int command, const std::function<void(Dialog&)>& step)
  {
    ModalScript dialogs;
    dialogs.Expect<Dialog>([&](Dialog& dialog) {
      step(dialog);
      if (dialog.isVisible())
        Click(dialog, IDCANCEL);
    });
    m_frame->RunCommand(command);
  }
  static CGridBase& Grid(CAppDialog& dialog, int id) { return *static_cast<CGridBase*>(dialog.GetDlgItem(id)); }
  // "Person 2" chosen for the group bookings.
  static void ChooseSecondPerson(CAppDialog& dialog)
  {
    static_cast<QListWidget*>(dialog.GetDlgItem(IDC_GROUPBOOK_AVAILABLE))->item(1)->setSelected(true);
    Click(dialog, IDC_GROUPBOOK_CHOOSE);
  }
  static void DropDay(const char* person, const char* day)
  {
    theDatabase.Execute(QStringLiteral("DELETE FROM ct202401 WHERE cardnr = %1 AND datum = '%2'").arg(person, day));
  }
  static int Days(const char* person, const char* day)
  {
    return Scalar(QStringLiteral("SELECT COUNT(*) FROM ct202401 WHERE cardnr = %1 AND datum = '%2'").arg(person, day))
        .toInt();
  }

  // The open editor of the cell, once it has the focus.
  static QLineEdit* EditorAt(CGridBase& lines, int col, int row)
  {
    const bool open = QTest::qWaitFor([&] {
      auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      return edit && edit == lines.indexWidget(lines.model()->index(row, col));
    });
    return open ? static_cast<QLineEdit*>(QApplication::focusWidget()) : nullptr;
  }
  // "Tag", "Beginn" and "Ende" of a group-booking line.
  using GroupBookingLine = std::array<const char*, 3>;
  // The line typed as a clerk types it: a click into its day, each text
  // typed into the cell's editor and left by Tab, the end by endKey.
  static void TypeGroupBookingLine(CGridBase& lines, int row, const GroupBookingLine& typed, Qt::Key endKey)
  {
    QTest::mouseClick(lines.viewport(), Qt::LeftButton, {},
                      lines.visualRect(lines.model()->index(row, CGroupBookingDlg::COL_DAY)).center());
    for (int col = CGroupBookingDlg::COL_DAY; col <= CGroupBookingDlg::COL_END; ++col) {
      QLineEdit* editor = EditorAt(lines, col, row);
      ASSERT_NE(editor, nullptr) << row << "/" << col;
      QTest::keyClick(editor, Qt::Key_Home);
      QTest::keyClicks(editor, QString::fromLatin1(typed[col]));
      QTest::keyClick(editor, col == CGroupBookingDlg::COL_END ? endKey : Qt::Key_Tab);
    }
  }
  // The function-code list of the line, once it has opened.
  static QComboBox* OpenCodeList(CGridBase& lines, int row)
  {
    QComboBox* list = nullptr;
    const bool open = QTest::qWaitFor([&] {
      list = qobject_cast<QComboBox*>(lines.indexWidget(lines.model()->index(row, CGroupBookingDlg::COL_CODE)));
      return list && list->view()->isVisible();
    });
    return open ? list : nullptr;
  }

  std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(RepairDialogsTest, EachToolOpensFromItsCommandAndOnlyLooksWithoutFullAccess)
{
  FileRequest("1", 0, "20240110", "", "480", "20");
  const auto shot = [](const char* name) { return [name](CAppDialog& dialog) { SaveShot(dialog, name); }; };
  Run<CCorrectionRequestsDlg>(32844, shot("correction_requests"));
  Run<CBadBookingsDlg>(32887, shot("bad_bookings"));
  Run<CGroupBookingDlg>(32840, shot("group_bookings"));
  GiveRight("MPD000", 0);
  Run<CReadLostDataDlg>(32894, shot("read_lost_data"));

  GiveRight("MPK002", 1);
  Run<CCorrectionRequestsDlg>(32844, [](CCorrectionRequestsDlg& dialog) {
    CGridBase& list = Grid(dialog, IDC_CORR_LIST);
    ASSERT_EQ(list.rowCount(), 1);
    Tick(list, CCorrectionRequestsDlg::COL_APPROVE, 0);
    EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());
  });
  Run<CGroupBookingDlg>(32840, [](CGroupBookingDlg& dialog) { EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled()); });
  EXPECT_EQ(RequestState(1), "0||");
}

// Under the program's visual style a clerk who may only read the bookings
// sees the refused "Übernehmen" drawn otherwise than the administrator's.
TEST_F(RepairDialogsTest, TheRefusedGroupBookingIsDrawnAsDisabled)
{
  const QPalette palette = QApplication::palette();
  const VisualStyle style = CurrentVisualStyle();
  ApplyVisualStyle(StartupVisualStyle());
  QImage apply[2];
  for (const int level : {0, 1}) {
    GiveRight("MPK002", level);
    Run<CGroupBookingDlg>(32840, [&](CGroupBookingDlg& dialog) {
      EXPECT_EQ(dialog.GetDlgItem(IDOK)->isEnabled(), level == 0);
      apply[level] = dialog.GetDlgItem(IDOK)->grab().toImage();
    });
  }
  ApplyVisualStyle(style);
  QApplication::setPalette(palette);
  EXPECT_FALSE(apply[0] == apply[1]) << "drawn alike for the clerk and the administrator";
}

TEST_F(RepairDialogsTest, CorrectionRequestsAreApprovedRejectedAndAcknowledgedByTicking)
{
  const int approve = FileRequest("1", 0, "20240110", "", "450", "20", "vergessen");
  const int reject = FileRequest("2", 0, "20240111", "", "460", "21");
  const int absence = FileRequest("1", 3, "20240112", "20240112", "", "21");
  const int both = FileRequest("2", 3, "20240115", "20240115", "", "20");
  FileRequest("3", 0, "20240110", "", "450", "20");  // a person the selector does not hold
  DropDay("1", "20240110");
  Run<CCorrectionRequestsDlg>(32844, [&](CCorrectionRequestsDlg& dialog) {
    CGridBase& list = Grid(dialog, IDC_CORR_LIST);
    EXPECT_EQ(Column(list, CCorrectionRequestsDlg::COL_NAME), (QStringList{"Person 1", "Person 2"}));
    EXPECT_EQ(Column(list, CCorrectionRequestsDlg::COL_TIME), (QStringList{"07:30", "07:40"}));
    EXPECT_EQ(Column(list, CCorrectionRequestsDlg::COL_CODE), (QStringList{"Urlaub", "Krank"}));
    EXPECT_TRUE(list.isColumnHidden(CCorrectionRequestsDlg::COL_TO));
    EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());
    Tick(list, CCorrectionRequestsDlg::COL_APPROVE, 0);
    Tick(list, CCorrectionRequestsDlg::COL_APPROVE, 1);
    Tick(list, CCorrectionRequestsDlg::COL_REJECT, 1);
    EXPECT_EQ(list.GetCellText(CCorrectionRequestsDlg::COL_APPROVE, 1), "0") << "one or the other";
    EXPECT_TRUE(dialog.GetDlgItem(IDOK)->isEnabled());
    Click(dialog, IDOK);
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());

    static_cast<QRadioButton*>(dialog.GetDlgItem(IDC_CORR_ABSENCES))->click();
    EXPECT_EQ(dialog.View(), kRequestAbsences);
    EXPECT_EQ(list.GetCellText(CCorrectionRequestsDlg::COL_FROM, -1), "vom");
    ASSERT_EQ(list.rowCount(), 2);
    Tick(list, CCorrectionRequestsDlg::COL_APPROVE, 0);
    Tick(list, CCorrectionRequestsDlg::COL_APPROVE, 1);
    Click(dialog, IDOK);

    // The approved absences wait to be read; the menu marks them all.
    static_cast<QRadioButton*>(dialog.GetDlgItem(IDC_CORR_APPROVED))->click();
    EXPECT_EQ(list.GetCellText(CCorrectionRequestsDlg::COL_APPROVE, -1), "Gelesen");
    ASSERT_EQ(list.rowCount(), 2);
    NotifyRecord record;
    record.code = IDM_CORR_ALL_READ;
    dialog.OnNotify(NM_GRID_MENUCOMMAND, record);
    Click(dialog, IDOK);
    EXPECT_EQ(list.rowCount(), 0);
  });
  EXPECT_EQ(RequestState(approve), "1|7|");
  EXPECT_EQ(RequestState(reject), "2|7|");
  EXPECT_EQ(RequestState(absence), "1|7|1");
  EXPECT_EQ(RequestState(both), "1|7|1");
  EXPECT_EQ(RequestState(5), "0||");
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(CONCAT_WS('/', persid, `date`, mc)) FROM bk202401 WHERE `time` = 450"),
            "1/20240110/20");
  EXPECT_EQ(Days("1", "20240110"), 1) << "the person's day is recalculated";
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(persid ORDER BY persid) FROM absent"), "1,2");
}

TEST_F(RepairDialogsTest, ARequestThatStaysOpenIsSaid)
{
  FileRequest("1", 0, "20240110", "", "1500", "20");
  Run<CCorrectionRequestsDlg>(32844, [&](CCorrectionRequestsDlg& dialog) {
    CGridBase& list = Grid(dialog, IDC_CORR_LIST);
    Tick(list, CCorrectionRequestsDlg::COL_APPROVE, 0);
    MessageScript boxes;
    boxes.Expect(IDOK, "bleiben offen");
    Click(dialog, IDOK);
    EXPECT_EQ(list.rowCount(), 1);
  });
  EXPECT_EQ(RequestState(1), "0||");
}

TEST_F(RepairDialogsTest, BookingsWithoutAPersonAreMovedToTheCorrectedCardsOwnerOrDeleted)
{
  CDbTable store;
  ASSERT_TRUE(OpenOrCreateTable(store, "Badbooks"));
  Exec("DELETE FROM badbooks");
  Exec("INSERT INTO badbooks (persid, `date`, `time`, mc, gttn, id) VALUES ('55', '20240110', 437, 20, 1, 1),"
       " ('66', '20240110', 1000, 0, 1, 2), ('77', '20240110', 500, 0, 1, 1), ('88', '20240110', 510, 0, 1, 1)");
  Exec("UPDATE persstam SET cardnr = '4711' WHERE filenr = 1");
  DropDay("1", "20240110");
  Run<CBadBookingsDlg>(32887, [&](CBadBookingsDlg& dialog) {
    CGridBase& list = Grid(dialog, IDC_BADBOOK_LIST);
    ASSERT_EQ(Column(list, CBadBookingsDlg::COL_CARD), (QStringList{"55", "66", "77", "88"}));
    EXPECT_EQ(list.GetCellText(CBadBookingsDlg::COL_DATE, 0), "10.01.24");
    EXPECT_EQ(list.GetCellText(CBadBookingsDlg::COL_TIME, 0).trimmed(), "7:17");
    EXPECT_EQ(list.GetCellText(CBadBookingsDlg::COL_CODE, 0), "Urlaub");
    EXPECT_EQ(list.GetCellText(CBadBookingsDlg::COL_NAME, 0), "");

    // The card corrected in the list shows its owner; the row keeps its card.
    EditGridCell(list, CBadBookingsDlg::COL_CARD, 0, "4711");
    EXPECT_EQ(list.GetCellText(CBadBookingsDlg::COL_NAME, 0), "Person 1");
    EXPECT_EQ(Scalar("SELECT persid FROM badbooks WHERE `time` = 437"), "55");

    Tick(list, CBadBookingsDlg::COL_MOVE, 0);
    EXPECT_EQ(list.GetCellText(CBadBookingsDlg::COL_DELETE, 0), "1") << "taking over removes it from the store";
    Tick(list, CBadBookingsDlg::COL_DELETE, 0);
    Tick(list, CBadBookingsDlg::COL_DELETE, 1);   // deleted without an owner
    Tick(list, CBadBookingsDlg::COL_MOVE, 2);     // nobody's card: stays, also with "Löschen"
    const auto* pane = static_cast<CDayInfoBar*>(m_frame->Pane(ID_PANE_DAY)->widget());
    EXPECT_FALSE(ShowsText(*pane->BookingList(), "07:17"));
    Click(dialog, IDOK);
    EXPECT_TRUE(ShowsText(*pane->BookingList(), "07:17")) << "the views follow without choosing the person again";
    EXPECT_EQ(Column(list, CBadBookingsDlg::COL_CARD), (QStringList{"77", "88"}));
    EXPECT_EQ(list.GetCellText(CBadBookingsDlg::COL_MOVE, 0), "1");
  });
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(persid ORDER BY rec_num) FROM badbooks"), "77,88");
  EXPECT_EQ(Scalar("SELECT CONCAT_WS('/', persid, mc, gttn, id) FROM bk202401 WHERE `time` = 437"), "1/20/1/1");
  EXPECT_EQ(Days("1", "20240110"), 1) << "the moved booking's day is recalculated";
}

// The columns fit the dialog: a tick never scrolls the grid sideways, so
// the next click at the same place hits the same column of the next row.
TEST_F(RepairDialogsTest, ATickLeavesTheBadBookingsGridWhereItWas)
{
  CDbTable store;
  ASSERT_TRUE(OpenOrCreateTable(store, "Badbooks"));
  Exec("DELETE FROM badbooks");
  for (int row = 0; row < 30; ++row) // more rows than the grid shows: with its scroll bar
    Exec(QStringLiteral("INSERT INTO badbooks (persid, `date`, `time`, mc, gttn, id) VALUES ('55', '20240110', %1, 20, 1, 1)")
             .arg(400 + row));
  Run<CBadBookingsDlg>(32887, [&](CBadBookingsDlg& dialog) {
    CGridBase& list = Grid(dialog, IDC_BADBOOK_LIST);
    ASSERT_TRUE(list.verticalScrollBar()->isVisible());
    const int last = CBadBookingsDlg::COL_DELETE;
    EXPECT_LE(list.columnViewportPosition(last) + list.columnWidth(last), list.viewport()->width());
    const int scrolled = list.horizontalScrollBar()->value();
    // Where the user sees the cells: the part of each inside the grid. The
    // view scrolls to a clicked cell once a double click can no longer come.
    const auto click = [&](int col, int row) {
      const QRect shown = list.visualRect(list.model()->index(row, col)) & list.viewport()->rect();
      ASSERT_FALSE(shown.isEmpty());
      QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, shown.center());
      QTest::qWait(QApplication::doubleClickInterval() + 200);
    };
    click(CBadBookingsDlg::COL_MOVE, 0);
    EXPECT_EQ(list.horizontalScrollBar()->value(), scrolled);
    click(CBadBookingsDlg::COL_MOVE, 1);
    EXPECT_EQ(list.horizontalScrollBar()->value(), scrolled);
    EXPECT_EQ(Column(list, CBadBookingsDlg::COL_MOVE).mid(0, 3), (QStringList{"1", "1", "0"}));
    EXPECT_EQ(Column(list, CBadBookingsDlg::COL_DELETE).mid(0, 3), (QStringList{"1", "1", "0"}));
  });
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM badbooks"), "30");
}

TEST_F(RepairDialogsTest, LostDataAreReadFromTheChosenFileAndBadInputIsSaid)
{
  Exec("UPDATE persstam SET cardnr = '1001' WHERE filenr = 1");
  QTemporaryDir folder;
  const QString path = folder.filePath("terminal.log");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("0120240127 0701000" "1001;1;\r\n" "0120240127 2601000" "1001;1;\r\n");
  file.close();
  GiveRight("MPD000", 0);
  Run<CReadLostDataDlg>(32894, [&](CReadLostDataDlg& dialog) {
    {
      MessageScript boxes;
      boxes.ExpectFile(path);
      Click(dialog, IDC_LOST_BROWSE);
    }
    EXPECT_EQ(dialog.GetDlgItemText(IDC_LOST_PATH), path);
    {
      MessageScript boxes;
      boxes.Expect(IDOK, "Fehlerhafte Eingabe");
      Click(dialog, IDOK);  // no period yet
    }
    static_cast<CDateEdit*>(dialog.GetDlgItem(IDC_LOST_FROM))->setText("27.01.24");
    static_cast<CDateEdit*>(dialog.GetDlgItem(IDC_LOST_TO))->setText("28.01.24");
    static_cast<QLineEdit*>(dialog.GetDlgItem(IDC_LOST_PATH))->setText(folder.filePath("missing.log"));
    {
      MessageScript boxes;
      boxes.Expect(IDOK, "lässt sich nicht lesen");
      Click(dialog, IDOK);
    }
    EXPECT_TRUE(dialog.isVisible());
    static_cast<QLineEdit*>(dialog.GetDlgItem(IDC_LOST_PATH))->setText(path);
    MessageScript boxes;
    boxes.Expect(IDOK, "1 Zeilen");
    Click(dialog, IDOK);
    EXPECT_FALSE(dialog.isVisible());
  });
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(CONCAT_WS('/', persid, `time`, mc)) FROM bk202401 WHERE id = 31"), "1/421/1");
}

TEST_F(RepairDialogsTest, GroupBookingsAreTypedIntoTheLinesAndBookedForTheChosenPersons)
{
  Exec("DELETE FROM bk202401 WHERE `date` = '20240110'");
  DropDay("1", "20240110");
  DropDay("2", "20240110");
  Run<CGroupBookingDlg>(32840, [&](CGroupBookingDlg& dialog) {
    CGridBase& lines = Grid(dialog, IDC_GROUPBOOK_LINES);
    ASSERT_EQ(lines.rowCount(), 30);
    EXPECT_EQ(lines.GetCellText(-1, 29), "30");
    auto* available = static_cast<QListWidget*>(dialog.GetDlgItem(IDC_GROUPBOOK_AVAILABLE));
    auto* chosen = static_cast<QListWidget*>(dialog.GetDlgItem(IDC_GROUPBOOK_CHOSEN));
    ASSERT_EQ(available->count(), 2);
    Click(dialog, IDC_GROUPBOOK_CHOOSE_ALL);
    Click(dialog, IDC_GROUPBOOK_UNCHOOSE_ALL);
    EXPECT_EQ(available->item(0)->text() + ',' + available->item(1)->text(), "Person 1,Person 2");
    available->item(1)->setSelected(true);
    Click(dialog, IDC_GROUPBOOK_CHOOSE);
    ASSERT_EQ(chosen->count(), 1);

    // Times and codes that cannot be booked are marked, not refused; a day
    // is checked on booking.
    const struct {
      int col;
      const char* typed;
      const char* shown;
    } cells[] = {
      {CGroupBookingDlg::COL_DAY, "31.02.24", "31.02.24"}, {CGroupBookingDlg::COL_BEGIN, "25:00", "Fehler"},
      {CGroupBookingDlg::COL_CODE, "5", "nicht definiert"}, {CGroupBookingDlg::COL_CODE, "21", "Krank"},
      {CGroupBookingDlg::COL_DAY, "10.01.24", "10.01.24"}, {CGroupBookingDlg::COL_BEGIN, "08:00", "08:00"},
      {CGroupBookingDlg::COL_END, "16:30", "16:30"},
    };
    for (const auto& cell : cells) {
      EditGridCell(lines, cell.col, 0, QString::fromLatin1(cell.typed));
      EXPECT_EQ(lines.GetCellText(cell.col, 0), cell.shown) << cell.typed;
    }
    EditGridCell(lines, CGroupBookingDlg::COL_DAY, 1, "11.01.24");  // no begin: books nothing
    Click(dialog, IDOK);
    EXPECT_EQ(lines.GetCellText(CGroupBookingDlg::COL_DAY, 0), "") << "the lines are emptied";
    EXPECT_EQ(lines.rowCount(), 30);
  });
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(CONCAT_WS('/', persid, `time`, IFNULL(mc, '-')) ORDER BY rec_num)"
                   " FROM bk202401 WHERE `date` = '20240110'"),
            "2/480/-,2/990/21");
  EXPECT_EQ(Days("2", "20240110"), 1);
  EXPECT_EQ(Days("1", "20240110"), 0);
}

// Bookings the server refuses (INSERT taken from the program's account) are
// journalled with the server's message, and the box says that the server
// refused and that the journal names why; bookings held up by another
// workstation's lock ask to try again and journal no refusal. Nothing is
// booked and the lines stay for the next "Übernehmen".
TEST_F(RepairDialogsTest, RefusedGroupBookingsPointToTheJournalHeldOnesAskToTryAgain)
{
  Exec("DELETE FROM bk202401 WHERE `date` = '20240110'");
  const QString booked = QStringLiteral("SELECT COUNT(*) FROM bk202401 WHERE `date` = '20240110'");
  Run<CGroupBookingDlg>(32840, [&](CGroupBookingDlg& dialog) {
    CGridBase& lines = Grid(dialog, IDC_GROUPBOOK_LINES);
    ChooseSecondPerson(dialog);
    EditGridCell(lines, CGroupBookingDlg::COL_DAY, 0, "10.01.24");
    EditGridCell(lines, CGroupBookingDlg::COL_BEGIN, 0, "08:00");
    const auto book = [&dialog] { QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton); };
    ExpectRefusalTold({"refused", "INSERT", book, {IDOK}, "Die Buchungen konnten nicht gespeichert werden.",
                       "INSERT command denied"});
    EXPECT_EQ(Scalar(booked), "0");

    CDatabase other;
    ASSERT_TRUE(other.Open(theDatabase.ConnectionString()));
    Snapshot locked;
    ASSERT_TRUE(other.Execute("START TRANSACTION") && other.Query("SELECT rec_num FROM bk202401 FOR UPDATE", locked));
    ASSERT_TRUE(theDatabase.Execute("SET SESSION innodb_lock_wait_timeout = 1"));
    const JournalMark journal;
    {
      MessageScript boxes;
      boxes.Expect(IDOK);
      book();
      ASSERT_EQ(boxes.Shown().size(), 1u);
      EXPECT_EQ(boxes.Shown()[0].text.toStdString(),
                "Die Buchungen konnten nicht gespeichert werden. Bitte erneut versuchen.");
    }
    ASSERT_TRUE(other.Execute("ROLLBACK"));
    ASSERT_TRUE(theDatabase.Execute("SET SESSION innodb_lock_wait_timeout = DEFAULT"));
    const QStringList refusals = journal.NewLines().filter(QStringLiteral("der Datenbankserver lehnte ab"));
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Scalar(booked), "0");
    EXPECT_EQ(lines.GetCellText(CGroupBookingDlg::COL_DAY, 0) + ' ' + lines.GetCellText(CGroupBookingDlg::COL_BEGIN, 0),
              "10.01.24 08:00")
        << "the lines stay";
  });
}

// A day typed into a line and left by a click, by Tab or by the button
// "Übernehmen" itself is booked as typed, a four-digit year whole; a text
// that is not one date is refused naming the column, nothing booked, the
// lines kept and the day's cell current.
TEST_F(RepairDialogsTest, GroupBookingDaysAreBookedAsTypedOrRefusedNamingTheColumn)
{
  Run<CGroupBookingDlg>(32840, [&](CGroupBookingDlg& dialog) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    CGridBase& lines = Grid(dialog, IDC_GROUPBOOK_LINES);
    ChooseSecondPerson(dialog);
    for (const CellLeaving how : kCellLeavings) {
      for (const TypedDate& c : kTypedDates) {
        Exec("DELETE FROM bk202401 WHERE `date` IN ('20240110', '20240111')");
        TypeIntoGridCell(lines, CGroupBookingDlg::COL_BEGIN, 0, "08:00");
        TypeIntoGridCell(lines, CGroupBookingDlg::COL_DAY, 0, QString::fromLatin1(c.typed), how);
        MessageScript boxes;
        if (!c.stored)
          boxes.Expect(IDOK, QString::fromUtf8("Tag: „%1“ ist kein gültiges Datum").arg(c.shown));
        QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton);
        EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(CONCAT_WS('/', persid, `date`, `time`)) FROM bk202401"
                         " WHERE `date` IN ('20240110', '20240111')"),
                  c.stored ? QStringLiteral("2/%1/480").arg(c.stored) : QString())
            << c.typed << " " << LeavingName(how);
        if (!c.stored) {
          EXPECT_EQ(lines.GetCellText(CGroupBookingDlg::COL_DAY, 0), c.shown);
          EXPECT_EQ(lines.GetCellText(CGroupBookingDlg::COL_BEGIN, 0), "08:00") << "the lines are kept";
          EXPECT_EQ(lines.currentColumn(), CGroupBookingDlg::COL_DAY);
          EXPECT_EQ(lines.currentRow(), 0);
          SaveShot(dialog, "group_bookings_day_refused");
        }
      }
    }
  });
}

// A day typed into an empty "Tag" after a click (which opens the editor
// here), a double click, or a double click and a click into the editor is
// booked as typed.
TEST_F(RepairDialogsTest, GroupBookingDaysTypedHoweverTheCellWasOpenedAreBooked)
{
  Run<CGroupBookingDlg>(32840, [&](CGroupBookingDlg& dialog) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    CGridBase& lines = Grid(dialog, IDC_GROUPBOOK_LINES);
    ChooseSecondPerson(dialog);
    for (const CellOpening how : kCellOpenings) {
      Exec("DELETE FROM bk202401 WHERE `date` = '20240110'");
      TypeIntoGridCell(lines, CGroupBookingDlg::COL_BEGIN, 0, "08:00");
      OpenAndTypeIntoGridCell(lines, CGroupBookingDlg::COL_DAY, 0, "10.01.24", how);
      QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton);
      EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(CONCAT_WS('/', persid, `date`, `time`)) FROM bk202401"
                       " WHERE `date` = '20240110'"),
                "2/20240110/480")
          << OpeningName(how);
    }
  });
}

// Two lines typed as a clerk types them, each ended by Enter in "Ende",
// which opens the next line's "Ende": that editor, left without a key for
// the persons and "Übernehmen", writes nothing, and the two lines alone are
// booked.
TEST_F(RepairDialogsTest, GroupBookingLinesEndedByEnterAreBookedAndTheNextLineStaysEmpty)
{
  Exec("DELETE FROM bk202401 WHERE `date` IN ('20240110', '20240111')");
  Run<CGroupBookingDlg>(32840, [&](CGroupBookingDlg& dialog) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    CGridBase& lines = Grid(dialog, IDC_GROUPBOOK_LINES);
    const GroupBookingLine typed[] = {{"10.01.2024", "08:00", "16:30"}, {"11.01.24", "07:15", "15:45"}};
    for (int row = 0; row < 2; ++row) {
      TypeGroupBookingLine(lines, row, typed[row], Qt::Key_Return);
      ASSERT_NE(EditorAt(lines, CGroupBookingDlg::COL_END, row + 1), nullptr) << "Enter opens the next line's end";
    }
    auto* available = static_cast<QListWidget*>(dialog.GetDlgItem(IDC_GROUPBOOK_AVAILABLE));
    QTest::mouseClick(available->viewport(), Qt::LeftButton, {}, available->visualItemRect(available->item(1)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return available->hasFocus(); }));
    QTest::mouseClick(dialog.GetDlgItem(IDC_GROUPBOOK_CHOOSE), Qt::LeftButton);
    EXPECT_EQ(lines.GetCellText(CGroupBookingDlg::COL_END, 2), "") << "the editor left untouched wrote nothing";
    QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton);
    EXPECT_EQ(lines.GetCellText(CGroupBookingDlg::COL_DAY, 0), "") << "booked, the lines are emptied";
  });
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(CONCAT_WS('/', persid, `date`, `time`) ORDER BY rec_num) FROM bk202401"
                   " WHERE `date` IN ('20240110', '20240111')"),
            "2/20240110/480,2/20240110/990,2/20240111/435,2/20240111/945");
}

// "Ende" left by Tab opens the function-code list on the empty code: no
// code is chosen there, and the click on "Übernehmen" that closes the list
// and the one that books store the end without a code. A code picked from
// the list by the keys is booked with its end.
TEST_F(RepairDialogsTest, AGroupBookingCodeIsBookedOnlyWhenPicked)
{
  Exec("DELETE FROM bk202401 WHERE `date` IN ('20240110', '20240111')");
  Run<CGroupBookingDlg>(32840, [&](CGroupBookingDlg& dialog) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    CGridBase& lines = Grid(dialog, IDC_GROUPBOOK_LINES);
    ChooseSecondPerson(dialog);
    TypeGroupBookingLine(lines, 0, {"10.01.24", "08:00", "16:30"}, Qt::Key_Tab);
    QComboBox* list = OpenCodeList(lines, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentText(), "") << "no code is chosen";
    ClickThroughWindow(dialog.GetDlgItem(IDOK));
    ASSERT_TRUE(QTest::qWaitFor([list] { return !list->view()->isVisible(); })) << "the click closes the list";
    EXPECT_EQ(lines.GetCellText(CGroupBookingDlg::COL_CODE, 0), "");
    ClickThroughWindow(dialog.GetDlgItem(IDOK));
    ASSERT_EQ(lines.GetCellText(CGroupBookingDlg::COL_DAY, 0), "") << "booked, the lines are emptied";

    ASSERT_TRUE(FocusGrid(lines));
    TypeGroupBookingLine(lines, 0, {"11.01.24", "08:00", "16:30"}, Qt::Key_Tab);
    list = OpenCodeList(lines, 0);
    ASSERT_NE(list, nullptr);
    const int sick = list->findText(QStringLiteral("Krank"));
    ASSERT_GE(sick, 0);
    QTest::keyClick(list->view(), Qt::Key_Home);
    for (int row = 0; row < sick; ++row)
      QTest::keyClick(list->view(), Qt::Key_Down);
    QTest::keyClick(list->view(), Qt::Key_Return);
    EXPECT_EQ(lines.GetCellText(CGroupBookingDlg::COL_CODE, 0), "Krank");
    ClickThroughWindow(dialog.GetDlgItem(IDOK));
    EXPECT_EQ(lines.GetCellText(CGroupBookingDlg::COL_DAY, 0), "") << "booked, the lines are emptied";
  });
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(CONCAT_WS('/', persid, `date`, `time`, IFNULL(mc, '-')) ORDER BY rec_num)"
                   " FROM bk202401 WHERE `date` IN ('20240110', '20240111')")
                .toStdString(),
            "2/20240110/480/-,2/20240110/990/-,2/20240111/480/-,2/20240111/990/21");
}

// Enter in the last line has no line to move on to: a time typed there
// that cannot be booked is marked at once, as in any other line.
TEST_F(RepairDialogsTest, ATimeEndedByEnterInTheLastGroupBookingLineIsCheckedAtOnce)
{
  Run<CGroupBookingDlg>(32840, [&](CGroupBookingDlg& dialog) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    CGridBase& lines = Grid(dialog, IDC_GROUPBOOK_LINES);
    const int last = lines.rowCount() - 1;
    lines.scrollTo(lines.model()->index(last, CGroupBookingDlg::COL_END));
    OpenAndTypeIntoGridCell(lines, CGroupBookingDlg::COL_END, last, "25:00", CellOpening::Click);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(lines.GetCellText(CGroupBookingDlg::COL_END, last), "Fehler");
  });
}

// A line with times but no day is refused naming the line and the column:
// nothing is booked, also not the lines with a day, and the lines stay.
TEST_F(RepairDialogsTest, AGroupBookingLineWithoutItsDayIsRefusedAndKept)
{
  Run<CGroupBookingDlg>(32840, [&](CGroupBookingDlg& dialog) {
    CGridBase& lines = Grid(dialog, IDC_GROUPBOOK_LINES);
    ChooseSecondPerson(dialog);
    Exec("DELETE FROM bk202401 WHERE `date` = '20240110'");
    EditGridCell(lines, CGroupBookingDlg::COL_DAY, 0, "10.01.24");
    EditGridCell(lines, CGroupBookingDlg::COL_BEGIN, 0, "08:00");
    EditGridCell(lines, CGroupBookingDlg::COL_BEGIN, 1, "08:00");
    EditGridCell(lines, CGroupBookingDlg::COL_END, 1, "16:30");
    MessageScript boxes;
    boxes.Expect(IDOK, "Zeile 2, Tag:");
    Click(dialog, IDOK);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM bk202401 WHERE `date` = '20240110'"), "0");
    EXPECT_EQ(lines.GetCellText(CGroupBookingDlg::COL_DAY, 0) + " " + lines.GetCellText(CGroupBookingDlg::COL_END, 1),
              "10.01.24 16:30");
    EXPECT_EQ(lines.currentColumn(), CGroupBookingDlg::COL_DAY);
    EXPECT_EQ(lines.currentRow(), 1);
  });
}

// A begin or an end that reads "Fehler" is refused as a bad day is, quoting
// what was typed, whether the cell was left by a click or by "Übernehmen"
// itself: nothing is booked, also not the valid line, and the lines stay
// with the bad cell current.
TEST_F(RepairDialogsTest, AGroupBookingLineWithABadTimeIsRefusedAndKept)
{
  Run<CGroupBookingDlg>(32840, [&](CGroupBookingDlg& dialog) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    CGridBase& lines = Grid(dialog, IDC_GROUPBOOK_LINES);
    ChooseSecondPerson(dialog);
    Exec("DELETE FROM bk202401 WHERE `date` IN ('20240110', '20240111')");
    const struct {
      int col;
      const char* caption;
      CellLeaving how;
    } cases[] = {{CGroupBookingDlg::COL_BEGIN, "Beginn", CellLeaving::Click},
                 {CGroupBookingDlg::COL_END, "Ende", CellLeaving::Button}};
    for (const auto& c : cases) {
      EditGridCell(lines, CGroupBookingDlg::COL_DAY, 0, "10.01.24");
      EditGridCell(lines, CGroupBookingDlg::COL_BEGIN, 0, "08:00");
      EditGridCell(lines, CGroupBookingDlg::COL_DAY, 1, "11.01.24");
      EditGridCell(lines, CGroupBookingDlg::COL_BEGIN, 1, "07:00");
      EditGridCell(lines, CGroupBookingDlg::COL_END, 1, "16:30");
      TypeIntoGridCell(lines, c.col, 1, "25:61", c.how);
      MessageScript boxes;
      boxes.Expect(IDOK, QString::fromUtf8("%1: „25:61“ ist keine gültige Zeit").arg(c.caption));
      QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton);
      EXPECT_EQ(Scalar("SELECT COUNT(*) FROM bk202401 WHERE `date` IN ('20240110', '20240111')"), "0") << c.caption;
      EXPECT_EQ(lines.GetCellText(CGroupBookingDlg::COL_DAY, 0) + " " + lines.GetCellText(CGroupBookingDlg::COL_DAY, 1)
                    + " " + lines.GetCellText(c.col, 1),
                "10.01.24 11.01.24 Fehler")
          << c.caption;
      EXPECT_EQ(lines.currentColumn(), c.col);
      EXPECT_EQ(lines.currentRow(), 1);
    }
  });
}

// After the click into the first line's day, the lines are typed by the keys
// alone, each sent to the dialog's window as the user's keys go: Tab from the
// code cell, its list open or closed by Escape, goes on to the next line's
// day, where a key typed, or F2, opens the cell only selected. A letter
// typed into the code cell only selected opens its list on the first code
// starting with it, which Enter picks. The columns stay as they are shown
// while the list is open, and every line typed is booked for all persons,
// the picked code with its end.
TEST_F(RepairDialogsTest, GroupBookingLinesAfterTheFirstAreTypedByTheKeysAlone)
{
  Run<CGroupBookingDlg>(32840, [&](CGroupBookingDlg& dialog) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QWindow* window = dialog.windowHandle();
    const auto press = [window](Qt::Key key) { QTest::keyClick(window, key); };
    const auto type = [window](const char* text) {
      for (const char* key = text; *key; ++key)
        QTest::keyClick(window, *key);
    };
    const auto typeLine = [&](const char* day) {
      type(day);
      press(Qt::Key_Tab);
      type("8:00");
      press(Qt::Key_Tab);
      type("16:30");
    };
    CGridBase& lines = Grid(dialog, IDC_GROUPBOOK_LINES);
    const auto cell = [&lines](int col, int row) { return lines.visualRect(lines.model()->index(row, col)); };
    Click(dialog, IDC_GROUPBOOK_CHOOSE_ALL);
    QHeaderView* heading = lines.horizontalHeader();
    const auto widths = [heading] {
      std::vector<int> sizes;
      for (int col = 0; col < heading->count(); ++col)
        sizes.push_back(heading->sectionSize(col));
      return sizes;
    };
    const std::vector<int> widthsShown = widths();
    const QRect dayShown = cell(CGroupBookingDlg::COL_DAY, 0);

    QTest::mouseClick(lines.viewport(), Qt::LeftButton, {}, dayShown.center());
    typeLine("04.11.26");
    press(Qt::Key_Tab);
    ASSERT_NE(OpenCodeList(lines, 0), nullptr);
    EXPECT_EQ(widths(), widthsShown);
    EXPECT_EQ(cell(CGroupBookingDlg::COL_DAY, 0), dayShown) << "the lines did not scroll sideways";
    press(Qt::Key_Escape);
    press(Qt::Key_Tab);
    EXPECT_EQ(std::pair(lines.currentColumn(), lines.currentRow()), std::pair(int(CGroupBookingDlg::COL_DAY), 1));

    typeLine("05.11.26");
    press(Qt::Key_Tab);
    ASSERT_NE(OpenCodeList(lines, 1), nullptr);
    press(Qt::Key_Tab);
    ASSERT_NE(EditorAt(lines, CGroupBookingDlg::COL_DAY, 2), nullptr) << "Tab in the open list";

    typeLine("06.11.26");
    press(Qt::Key_Return);
    ASSERT_NE(EditorAt(lines, CGroupBookingDlg::COL_END, 3), nullptr);
    press(Qt::Key_Escape);
    press(Qt::Key_Right);
    type("k");
    QComboBox* list = OpenCodeList(lines, 3);
    ASSERT_NE(list, nullptr) << "a letter typed into the code";
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->view()->currentIndex().data().toString() == "Krank"; }));
    EXPECT_EQ(lines.GetCellText(CGroupBookingDlg::COL_CODE, 3), "") << "nothing picked yet";
    QTest::keyClick(list->view(), Qt::Key_Return);
    EXPECT_EQ(lines.GetCellText(CGroupBookingDlg::COL_CODE, 3), "Krank");
    EXPECT_EQ(std::pair(lines.currentColumn(), lines.currentRow()), std::pair(int(CGroupBookingDlg::COL_CODE), 3));
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    press(Qt::Key_F2);
    ASSERT_NE(EditorAt(lines, CGroupBookingDlg::COL_DAY, 3), nullptr) << "F2";
    typeLine("07.11.26");
    press(Qt::Key_Return);
    EXPECT_EQ(Column(lines, CGroupBookingDlg::COL_DAY).mid(0, 5),
              (QStringList{"04.11.26", "05.11.26", "06.11.26", "07.11.26", ""}));
    QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton);
    EXPECT_EQ(lines.GetCellText(CGroupBookingDlg::COL_DAY, 0), "") << "booked, the lines are emptied";
  });
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(CONCAT_WS('/', persid, `date`, `time`, IFNULL(mc, '-'))"
                   " ORDER BY persid, `date`, `time`) FROM bk202611")
                .toStdString(),
            "1/20261104/480/-,1/20261104/990/-,1/20261105/480/-,1/20261105/990/-,"
            "1/20261106/480/-,1/20261106/990/-,1/20261107/480/-,1/20261107/990/21,"
            "2/20261104/480/-,2/20261104/990/-,2/20261105/480/-,2/20261105/990/-,"
            "2/20261106/480/-,2/20261106/990/-,2/20261107/480/-,2/20261107/990/21");
}

// A day typed with one digit and a point ("5.11.26") is the day 05.11.26:
// the line typed by the keys alone and ended by Enter is booked on it for
// all persons.
TEST_F(RepairDialogsTest, AGroupBookingDayTypedWithOneDigitIsBookedOnThatDay)
{
  Run<CGroupBookingDlg>(32840, [&](CGroupBookingDlg& dialog) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QWindow* window = dialog.windowHandle();
    const auto type = [window](const char* text) {
      for (const char* key = text; *key; ++key)
        QTest::keyClick(window, *key);
    };
    CGridBase& lines = Grid(dialog, IDC_GROUPBOOK_LINES);
    Click(dialog, IDC_GROUPBOOK_CHOOSE_ALL);
    const QRect day = lines.visualRect(lines.model()->index(0, CGroupBookingDlg::COL_DAY));
    QTest::mouseClick(lines.viewport(), Qt::LeftButton, {}, day.center());
    type("5.11.26");
    QTest::keyClick(window, Qt::Key_Tab);
    type("8:00");
    QTest::keyClick(window, Qt::Key_Tab);
    type("16:30");
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(lines.GetCellText(CGroupBookingDlg::COL_DAY, 0), "05.11.26");
    QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton);
    EXPECT_EQ(lines.GetCellText(CGroupBookingDlg::COL_DAY, 0), "") << "booked, the lines are emptied";
  });
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(CONCAT_WS('/', persid, `date`, `time`) ORDER BY persid, `date`, `time`)"
                   " FROM bk202611")
                .toStdString(),
            "1/20261105/480,1/20261105/990,2/20261105/480,2/20261105/990");
}

// A tool that stores and recalculates bookings or absences of the person
// the main window shows tells the main window: its open month overview
// shows the day's stored figures once the tool is closed, as after the
// bookings window.
TEST_F(RepairDialogsTest, TheOpenMonthOverviewShowsWhatAToolStoredAndRecalculated)
{
  RegisterOverviewWindows();
  m_frame->RunCommand(32800);
  auto* month = m_frame->findChild<CMonthOvView*>();
  ASSERT_NE(month, nullptr);
  const auto shown = [month](int column, int day) {
    return month->Grid()->GetCellText(column, day - 1).trimmed().toStdString();
  };
  const auto stored = [](const char* column, int day) {
    return Scalar(QStringLiteral("SELECT %1 FROM ct202401 WHERE cardnr = 1 AND datum = '202401%2'").arg(column).arg(day))
        .toInt();
  };
  const auto time = [](int minutes) { return FormatTimeMinutes(minutes, false).trimmed().toStdString(); };
  const auto balance = [](int minutes) { return FormatSignedMinutes(minutes).trimmed().toStdString(); };
  const struct {
    const char* tool;
    std::function<void()> store;
  } tools[] = {
    {"Gruppenbuchungen",
     [&] {
       Run<CGroupBookingDlg>(32840, [&](CGroupBookingDlg& dialog) {
         ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
         TypeGroupBookingLine(Grid(dialog, IDC_GROUPBOOK_LINES), 0, {"16.01.24", "07:00", "15:30"}, Qt::Key_Return);
         auto* available = static_cast<QListWidget*>(dialog.GetDlgItem(IDC_GROUPBOOK_AVAILABLE));
         QTest::mouseClick(available->viewport(), Qt::LeftButton, {},
                           available->visualItemRect(available->item(0)).center());
         QTest::mouseClick(dialog.GetDlgItem(IDC_GROUPBOOK_CHOOSE), Qt::LeftButton);
         QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton);
         QTest::mouseClick(dialog.GetDlgItem(IDCANCEL), Qt::LeftButton);
       });
     }},
    {"Korrekturanträge",
     [&] {
       FileRequest("1", 3, "20240116", "20240116", "", "20");
       Run<CCorrectionRequestsDlg>(32844, [&](CCorrectionRequestsDlg& dialog) {
         QTest::mouseClick(dialog.GetDlgItem(IDC_CORR_ABSENCES), Qt::LeftButton);
         CGridBase& list = Grid(dialog, IDC_CORR_LIST);
         ASSERT_EQ(list.rowCount(), 1);
         Tick(list, CCorrectionRequestsDlg::COL_APPROVE, 0);
         QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton);
         QTest::mouseClick(dialog.GetDlgItem(IDCANCEL), Qt::LeftButton);
       });
     }},
    {"Importiere Buchungsdateien",
     [&] {
       QTemporaryDir folder;
       const QString path = folder.filePath(QStringLiteral("1_attlog.dat"));
       QFile file(path);
       ASSERT_TRUE(file.open(QIODevice::WriteOnly));
       file.write("1\t2024-01-16 07:00:00\t1\t0\t0\n1\t2024-01-16 15:30:00\t1\t1\t0\n");
       file.close();
       MessageScript messages;
       messages.ExpectFile(path);
       messages.Expect(IDOK, QStringLiteral("Daten wurden übernommen!"));
       m_frame->RunCommand(32849);
     }},
  };
  // The booking file's card numbers are the persons' numbers.
  Exec("UPDATE persstam SET CardNr = FileNr");
  GiveRight("ID000310", 0);
  RegisterTerminalWindows();
  BindCalcEngine();
  for (const auto& tool : tools) {
    SCOPED_TRACE(tool.tool);
    // Person 1 without bookings or absences on the 16th, and the overview showing it so.
    Exec("DELETE FROM bk202401 WHERE persid = 1 AND `date` = '20240116'");
    Exec("DELETE FROM absent");
    CTimeCalc calc;
    ASSERT_EQ(calc.Calc("20240101", "20240131", "1"), 1);
    m_frame->NotifyPersonChanged();
    ASSERT_EQ(stored("Ist", 16), 0);
    ASSERT_EQ(shown(MCOL_ACTUAL, 16), time(0));
    const std::string before = shown(MCOL_BALANCE, 31);

    tool.store();
    ASSERT_GT(stored("Ist", 16), 0) << "the tool recalculated the day";
    EXPECT_EQ(shown(MCOL_ACTUAL, 16), time(stored("Ist", 16)));
    EXPECT_EQ(shown(MCOL_BALANCE, 16), balance(stored("Saldo", 16)));
    EXPECT_EQ(shown(MCOL_BALANCE, 31), balance(stored("Saldo", 31)));
    EXPECT_NE(shown(MCOL_BALANCE, 31), before);
  }
  SetCalcEngineFactory({});
}
