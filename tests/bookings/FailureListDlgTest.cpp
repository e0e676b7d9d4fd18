// The abnormalities list in a real main frame over day rows the engine
// calculated from bookings: the lines of each option, opening and closing
// a person (namesakes apart), the column flags in the profile, the jumps to
// the bookings window and the absences, the export against a golden file,
// and the grid print.
#include "../overviews/PdfOutput.h"
#include "../app/DayPaneFrame.h"
#include "BookingsFixture.h"
#include "bookings/gui/BookingWindows.h"
#include "bookings/gui/BookingsPane.h"
#include "bookings/gui/AbsenceDlg.h"
#include "bookings/gui/FailureListDlg.h"
#include "calc/TimeCalc.h"
#include "common/data/Globals.h"
#include "common/data/ReportRequest.h"
#include "common/gui/FilterDlg.h"
#include "overviews/GridView.h"
#include "overviews/OverviewWindows.h"
#include "platform/Profile.h"
#include "app/NavigationToolBox.h"
#include "shell/ShellRegistry.h"
#include "support/GoldenFile.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/TestRights.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

// Readable failures.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {
// Namesakes with an umlaut and a ";" in their name.
const QString kName = QStringLiteral("Müller; Anna");

struct Options {
  bool firstAndLastOnly = true;
  bool core = true, frame = true, noEntry = true, odd = true;
};

void Click(CAppDialog& dialog, int id) { static_cast<QAbstractButton*>(dialog.GetDlgItem(id))->click(); }
} // namespace

class FailureListDlgTest : public BookingsCompanyTest {
protected:
  void SetUp() override
  {
    BookingsCompanyTest::SetUp();
    ASSERT_TRUE(m_work.isValid());
    m_oldFolder = QDir::currentPath();
    QDir::setCurrent(m_work.path());
    Exec(QStringLiteral("UPDATE persstam SET Name = '%1', PersNr = CONCAT('P', FileNr)").arg(kName));
    // Person 1: the 3rd three bookings, the 4th none, the 5th coming before
    // the frame and going exactly on its end. Person 2: on the 8th a break
    // inside the core time, on the 9th coming late into the core time.
    Exec("DELETE FROM bk202401 WHERE PersId = '1' AND Date = '20240103' AND Time = 720");
    Exec("DELETE FROM bk202401 WHERE PersId = '1' AND Date = '20240104'");
    Exec("UPDATE bk202401 SET Time = 350, OrgTime = 350, RndTime = 350 WHERE PersId = '1' AND Date = '20240105'"
         " AND ClockState = 50 AND Time < 700");
    Exec("UPDATE bk202401 SET Time = 1200, OrgTime = 1200, RndTime = 1200 WHERE PersId = '1' AND Date = '20240105'"
         " AND Time > 900");
    Exec("UPDATE bk202401 SET Time = Time - 120, OrgTime = OrgTime - 120, RndTime = RndTime - 120"
         " WHERE PersId = '2' AND Date = '20240108' AND Time IN (720, 750)");
    Exec("UPDATE bk202401 SET Time = 600, OrgTime = 600, RndTime = 600 WHERE PersId = '2' AND Date = '20240109'"
         " AND ClockState = 50 AND Time < 700");
    CTimeCalc calc;
    for (const char* person : {"1", "2"})
      ASSERT_EQ(calc.Calc(QStringLiteral("20240101"), QStringLiteral("20240131"), QString::fromLatin1(person)), 1);
    Exec("UPDATE persstam SET Disabled = 'F'");
    RegisterBookingWindows();
    RegisterOverviewWindows();
    ShowDayPane(m_frame, "1", "20240131");
  }

  void TearDown() override
  {
    m_frame.reset();
    ShellRegistry().Clear();
    QDir::setCurrent(m_oldFolder);
    BookingsCompanyTest::TearDown();
  }

  // The dialog as its command opens it; step works it while it is open.
  template <class Step>
  void RunDialog(Step step, int command = 32882)
  {
    ModalScript dialogs;
    dialogs.Expect<CFailureListDlg>([step](CFailureListDlg& dialog) {
      step(dialog);
      dialog.EndDialog(IDCANCEL);
    });
    m_frame->RunCommand(command);
  }

  // Both persons of the filter, for January.
  static void ChoosePersons(CFailureListDlg& dialog, const Options& options = {}, const QString& from = "01.01.24",
                            const QString& to = "31.01.24")
  {
    SetOptions(dialog, options);
    ModalScript filter;
    filter.Expect<CFilterDlg>([from, to](CFilterDlg& dlg) {
      Click(dlg, IDC_FILTER_PERSON_ALL);
      static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_FILTER_FROM))->setText(from);
      static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_FILTER_TO))->setText(to);
      Click(dlg, IDOK);
    });
    Click(dialog, IDC_FAILURE_PERSONS);
  }

  static void SetOptions(CFailureListDlg& dialog, const Options& options)
  {
    static_cast<QAbstractButton*>(dialog.GetDlgItem(options.firstAndLastOnly ? IDC_FAILURE_FIRST_LAST
                                                                             : IDC_FAILURE_ALL_BOOKINGS))
      ->setChecked(true);
    const std::pair<int, bool> checks[] = {{IDC_FAILURE_CORE, options.core},
                                           {IDC_FAILURE_FRAME, options.frame},
                                           {IDC_FAILURE_NO_ENTRY, options.noEntry},
                                           {IDC_FAILURE_ODD, options.odd}};
    for (const auto& [id, on] : checks)
      static_cast<QAbstractButton*>(dialog.GetDlgItem(id))->setChecked(on);
  }

  // The list's rows as "heading|Personalnr|Datum|the five counts"; the
  // name, which both persons share, only on the total line.
  static QStringList Rows(CFailureListDlg& dialog)
  {
    QStringList rows;
    CGridBase& list = dialog.List();
    for (int row = 0; row < list.rowCount(); ++row) {
      QStringList texts{list.GetCellText(-1, row), list.GetCellText(1, row), list.GetCellText(6, row)};
      for (int column = 7; column < CFailureListDlg::kColumns; ++column)
        texts << list.GetCellText(column, row);
      const QString name = list.GetCellText(0, row);
      rows << (name == kName ? QString() : name + QLatin1Char('#')) + texts.join(QLatin1Char('|'));
    }
    return rows;
  }

  static void Notice(CFailureListDlg& dialog, int code, int column, int row, int item = 0)
  {
    NotifyRecord record;
    record.idFrom = IDC_FAILURE_LIST;
    record.code = item;
    record.value[0] = column + 1;
    record.value[1] = row;
    dialog.OnNotify(code, record);
  }

  // The items of the pop-up menu that a right-click opens, read while it
  // is open; a row of -1 clicks into the column headings.
  static QStringList MenuTexts(CFailureListDlg& dialog, int column, int row)
  {
    QStringList texts;
    QTimer::singleShot(0, [&texts] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        for (const QAction* action : menu->actions())
          texts << action->text();
        menu->close();
      }
    });
    CGridBase& list = dialog.List();
    if (row < 0) {
      QHeaderView* heading = list.horizontalHeader();
      emit heading->customContextMenuRequested(QPoint(heading->sectionViewportPosition(column) + 2, 5));
    } else {
      QTest::mouseClick(list.viewport(), Qt::RightButton, {}, list.visualRect(list.model()->index(row, column)).center());
    }
    QApplication::processEvents();
    return texts;
  }

  static QString Profile() { return ApplicationProfile()->value(QStringLiteral("Settings/Failurelist")).toString(); }

  std::unique_ptr<CMainFrame> m_frame;
  QTemporaryDir m_work;
  QString m_oldFolder;
};


TEST_F(FailureListDlgTest, OpensFromTheMenuAndTheToolBoxOnFirstAndLastBooking)
{
  RunDialog([](CFailureListDlg& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Abnormitätenliste"));
    for (const int id : {IDC_FAILURE_ODD, IDC_FAILURE_CORE, IDC_FAILURE_FRAME, IDC_FAILURE_NO_ENTRY, IDC_FAILURE_FIRST_LAST})
      EXPECT_TRUE(static_cast<QAbstractButton*>(dialog.GetDlgItem(id))->isChecked()) << id;
    EXPECT_FALSE(static_cast<QAbstractButton*>(dialog.GetDlgItem(IDC_FAILURE_ALL_BOOKINGS))->isChecked());
    EXPECT_TRUE(dialog.GetDlgItem(IDC_FAILURE_SOFT)->isHidden());
    EXPECT_EQ(dialog.List().columnCount(), 12);
    // Nothing to refresh before persons are chosen.
    Click(dialog, IDC_FAILURE_REFRESH);
    EXPECT_EQ(dialog.List().rowCount(), 0);
    ChoosePersons(dialog);
    EXPECT_EQ(dialog.GetDlgItemText(IDC_FAILURE_FROM), QStringLiteral("01.01.24"));
    EXPECT_EQ(dialog.GetDlgItemText(IDC_FAILURE_TO), QStringLiteral("31.01.24"));
    // The list follows the window's size.
    dialog.resize(1000, 600);
    QApplication::processEvents();
    EXPECT_EQ(dialog.List().geometry(), QRect(15, 50, dialog.width() - 25, dialog.height() - 60));
    const QString shots = qEnvironmentVariable("QV_SHOT_DIR");
    if (!shots.isEmpty())
      dialog.grab().save(shots + QStringLiteral("/failure_list.png"));
  });

  auto* box = qobject_cast<CNavigationToolBox*>(m_frame->Pane(ID_PANE_TOOLBOX)->widget());
  ASSERT_TRUE(box);
  ModalScript dialogs;
  bool opened = false;
  dialogs.Expect<CFailureListDlg>([&opened](CFailureListDlg& dialog) {
    opened = true;
    dialog.EndDialog(IDCANCEL);
  });
  box->Buttons(TOOLBOX_EVALUATIONS)[3]->click();
  EXPECT_TRUE(opened);
}

// Person 1: an odd day, a day without entry, a booking before the frame
// (the one on its end is inside). Person 2: a late coming, and on another
// day a break inside the core time that only "Alle Buchungen" counts.
TEST_F(FailureListDlgTest, CountsEachOptionPerPersonAndInTotal)
{
  struct Case {
    const char* what;
    Options options;
    QStringList rows;
  };
  const Case cases[] = {
    {"all checks, first and last",
     {},
     {"|P1||1|||1|1", "|P2||||1||", "Summe :#|||1||1|1|1"}},
    {"all checks, all bookings",
     {false},
     {"|P1||1|||1|1", "|P2||||3||", "Summe :#|||1||3|1|1"}},
    {"odd count only", {true, false, false, false, true}, {"|P1||1||||", "Summe :#|||1||||"}},
    {"frame only", {true, false, true, false, false}, {"|P1|||||1|", "Summe :#||||||1|"}},
    {"no entry only", {true, false, false, true, false}, {"|P1||||||1", "Summe :#|||||||1"}},
    {"core time only, all bookings", {false, true, false, false, false}, {"|P2||||3||", "Summe :#|||||3||"}},
  };
  RunDialog([&cases](CFailureListDlg& dialog) {
    ChoosePersons(dialog);
    for (const Case& test : cases) {
      SetOptions(dialog, test.options);
      Click(dialog, IDC_FAILURE_REFRESH);
      EXPECT_EQ(Rows(dialog), test.rows) << test.what;
    }
    // A weekend without anything to show: the total line alone.
    ChoosePersons(dialog, {}, QStringLiteral("06.01.24"), QStringLiteral("07.01.24"));
    EXPECT_EQ(Rows(dialog), QStringList{"Summe :#|||||||"});
    EXPECT_EQ(dialog.GetDlgItemText(IDC_FAILURE_FROM), QStringLiteral("06.01.24"));
  });
}

TEST_F(FailureListDlgTest, PersonsOpenAndCloseByFileNumberNotByName)
{
  RunDialog([](CFailureListDlg& dialog) {
    ChoosePersons(dialog);
    CGridBase& list = dialog.List();
    EXPECT_FALSE(list.CellImage(-1, 0).isNull());
    EXPECT_FALSE(list.CellImage(-1, 1).isNull());
    EXPECT_TRUE(list.CellImage(-1, 2).isNull());
    const QPixmap closed = list.CellImage(-1, 0);

    // Only a click into the name opens; the namesake's lines stay out.
    Notice(dialog, NM_GRID_LCLICKED, 1, 0);
    EXPECT_EQ(list.rowCount(), 3);
    Notice(dialog, NM_GRID_LCLICKED, 0, 0);
    EXPECT_EQ(Rows(dialog), (QStringList{"1|P1||1|||1|1", "|P1|03.01.24|1||||", "|P1|04.01.24|||||1",
                                         "|P1|05.01.24||||1|", "|P2||||1||", "Summe :#|||1||1|1|1"}));
    EXPECT_NE(list.CellImage(-1, 0).toImage(), closed.toImage());
    Notice(dialog, NM_GRID_LCLICKED, 0, 4);
    EXPECT_EQ(list.rowCount(), 7);
    EXPECT_EQ(list.GetCellText(6, 5), QStringLiteral("09.01.24"));
    // Day lines and the total line do not open.
    Notice(dialog, NM_GRID_LCLICKED, 0, 1);
    Notice(dialog, NM_GRID_LCLICKED, 0, 6);
    EXPECT_EQ(list.rowCount(), 7);
    EXPECT_EQ(list.GetCellText(-1, 6), QString());

    // Closing the first person keeps the namesake's line and its open days.
    Notice(dialog, NM_GRID_LCLICKED, 0, 0);
    EXPECT_EQ(Rows(dialog), (QStringList{"|P1||1|||1|1", "1|P2||||1||", "|P2|09.01.24|||1||", "Summe :#|||1||1|1|1"}));
    EXPECT_EQ(list.CellImage(-1, 0).toImage(), closed.toImage());
    // A refresh shows the persons closed again.
    Click(dialog, IDC_FAILURE_REFRESH);
    EXPECT_EQ(list.rowCount(), 3);
  });
}

TEST_F(FailureListDlgTest, ReadsColumnFlagsAsStored)
{
  const struct {
    const char* stored;
    const char* shown;
  } cases[] = {
    {"", "111111111111"},
    {"0", "011111111111"},
    {"1x0", "110111111111"},
    {"111111111101", "111111111101"},
    {"00000000000000", "000000000000"},
  };
  for (const auto& test : cases)
    EXPECT_EQ(FailureColumnText(ReadFailureColumns(QString::fromLatin1(test.stored))), QString::fromLatin1(test.shown))
      << test.stored;
}

TEST_F(FailureListDlgTest, HiddenColumnsAreWrittenAtOnceAndSurviveAReopen)
{
  RunDialog([](CFailureListDlg& dialog) {
    CGridBase& list = dialog.List();
    // "weiche KV" never takes room; "Mandant" does, though it stays empty.
    EXPECT_EQ(list.columnWidth(8), 0);
    EXPECT_GT(list.columnWidth(5), 0);
    EXPECT_NEAR(list.columnWidth(6), list.columnWidth(0) * 14 / 32, 1);
    EXPECT_EQ(MenuTexts(dialog, 10, -1), QStringList{"Spalte ausblenden"});
    Notice(dialog, NM_GRID_MENUOPENING, 10, -1);
    Notice(dialog, NM_GRID_MENUCOMMAND, 0, 0, ID_FAILURE_HIDE_COLUMN);
    EXPECT_EQ(Profile(), QStringLiteral("111111111101"));
    EXPECT_EQ(list.columnWidth(10), 0);
  });
  RunDialog([](CFailureListDlg& dialog) {
    CGridBase& list = dialog.List();
    EXPECT_EQ(list.columnWidth(10), 0);
    EXPECT_EQ(MenuTexts(dialog, 3, -1), (QStringList{"Spalte ausblenden", "Spalte \"Rahmenzeit\" einblenden"}));
    Notice(dialog, NM_GRID_MENUOPENING, 3, -1);
    Notice(dialog, NM_GRID_MENUCOMMAND, 0, 0, ID_FAILURE_SHOW_COLUMN + 10);
    EXPECT_EQ(Profile(), QStringLiteral("111111111111"));
    EXPECT_EQ(list.columnWidth(10), list.columnWidth(7));
  });
}

TEST_F(FailureListDlgTest, DayLinesLeadToTheBookingsWindowAndTheAbsences)
{
  g_bServiceAccount = false;
  GiveRight("MPK004", 0);
  RunDialog([this](CFailureListDlg& dialog) {
    ChoosePersons(dialog);
    Notice(dialog, NM_GRID_LCLICKED, 0, 1); // person 2 opens: its day at row 2
    ASSERT_EQ(dialog.List().GetCellText(6, 2), QStringLiteral("09.01.24"));

    // A summary line is no day to jump to.
    Notice(dialog, NM_GRID_DCLICKED, 3, 1);
    EXPECT_EQ(m_frame->CurrentPersonNumber(), QStringLiteral("1"));
    EXPECT_EQ(m_frame->findChild<CBookingsPane*>(), nullptr);
    Notice(dialog, NM_GRID_DCLICKED, 3, 2);
    EXPECT_EQ(m_frame->CurrentPersonNumber(), QStringLiteral("2"));
    EXPECT_EQ(m_frame->CurrentDay(), QStringLiteral("20240109"));
    auto* pane = m_frame->findChild<CBookingsPane*>();
    ASSERT_TRUE(pane);
    EXPECT_TRUE(pane->isVisible());

    // The person menu: only in "kein Eintrag" of a person's line.
    EXPECT_EQ(MenuTexts(dialog, 11, 0), (QStringList{"Tagesübersicht", "Abwesenheitsübersicht"}));
    EXPECT_EQ(MenuTexts(dialog, 10, 0), QStringList());
    EXPECT_EQ(MenuTexts(dialog, 11, 3), QStringList());
    // "Tagesübersicht" of a summary line goes nowhere; of a day line to its day.
    Notice(dialog, NM_GRID_MENUOPENING, 11, 0);
    Notice(dialog, NM_GRID_MENUCOMMAND, 0, 0, ID_FAILURE_DAY);
    EXPECT_EQ(m_frame->CurrentPersonNumber(), QStringLiteral("2"));

    ModalScript absences;
    absences.Expect<CAbsenceDlg>([this](CAbsenceDlg& absence) {
      EXPECT_EQ(m_frame->CurrentPersonNumber(), QStringLiteral("1"));
      absence.EndDialog(IDCANCEL);
    });
    Notice(dialog, NM_GRID_MENUOPENING, 11, 0);
    Notice(dialog, NM_GRID_MENUCOMMAND, 0, 0, ID_FAILURE_ABSENCES);
  });
}

TEST_F(FailureListDlgTest, ExportWritesEveryPersonsLinesInResultOrder)
{
  {
    QFile old(QStringLiteral("export.csv"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older export, longer than the new one will be ..................................................");
  }
  RunDialog([](CFailureListDlg& dialog) {
    ChoosePersons(dialog);
    MessageScript messages;
    messages.Expect(IDOK, QStringLiteral("Daten wurden exportiert!"));
    Click(dialog, IDC_FAILURE_EXPORT);
  });
  QFile file(QStringLiteral("export.csv"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray written = file.readAll();
  ExpectGoldenFile(QStringLiteral(QV_BOOKINGS_TESTS "/golden/failure-export.csv"), written);
  EXPECT_TRUE(written.startsWith("\"M\xfcller; Anna\";P1;;;;;03.01.24;1;;;;;\r"));
  EXPECT_EQ(written.count('\r'), 6);
  EXPECT_FALSE(written.contains('\n'));
  EXPECT_FALSE(written.contains("Summe"));
}

TEST_F(FailureListDlgTest, ExportThatCannotBeWrittenSaysSo)
{
  ASSERT_TRUE(QDir().mkdir(QStringLiteral("export.csv")));
  RunDialog([](CFailureListDlg& dialog) {
    ChoosePersons(dialog);
    MessageScript messages;
    messages.Expect(IDOK, QDir().absoluteFilePath(QStringLiteral("export.csv")));
    Click(dialog, IDC_FAILURE_EXPORT);
  });
  EXPECT_TRUE(QFileInfo(QStringLiteral("export.csv")).isDir());
}

TEST_F(FailureListDlgTest, PrintOpensTheGridPrintWithTitleAndPeriod)
{
  // The default printer, whose page the grid print lays out.
  QTemporaryDir folder;
  PdfPrinter printer(folder.filePath(QStringLiteral("list.pdf")));
  RunDialog([](CFailureListDlg& dialog) {
    ChoosePersons(dialog);
    Notice(dialog, NM_GRID_LCLICKED, 0, 1);
    Click(dialog, IDC_FAILURE_PRINT);
    EXPECT_EQ(CurrentReportRequest(), nullptr);
  });
  auto* view = m_frame->findChild<CGridView*>();
  ASSERT_TRUE(view);
  EXPECT_EQ(view->windowTitle(), QStringLiteral("Abnormitätenliste"));
  ASSERT_TRUE(view->PrintTo(printer.Printer()));
  const QString text = printer.Pages().join(QString());
  // The opened person's day is printed, the closed person's days are not.
  for (const char* part : {"Abnormitätenliste", "01.01.24 - 31.01.24", "09.01.24", "Summe :"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
  EXPECT_FALSE(text.contains(QStringLiteral("03.01.24")));
}

// Far wider than a narrow page, the list goes on across further pages:
// every column and every day of both opened persons is printed, once.
TEST_F(FailureListDlgTest, NarrowPagesKeepEveryColumnAndEveryDay)
{
  QTemporaryDir folder;
  PdfPrinter printer(folder.filePath(QStringLiteral("list.pdf")), QPageSize::A6);
  RunDialog([](CFailureListDlg& dialog) {
    ChoosePersons(dialog, {}, QStringLiteral("01.01.24"), QStringLiteral("31.03.24"));
    Notice(dialog, NM_GRID_LCLICKED, 0, 0);
    Notice(dialog, NM_GRID_LCLICKED, 0, 4);
    ASSERT_EQ(dialog.List().rowCount(), 7);
    Click(dialog, IDC_FAILURE_PRINT);
  });
  auto* view = m_frame->findChild<CGridView*>();
  ASSERT_TRUE(view);
  ASSERT_TRUE(view->PrintTo(printer.Printer()));
  const QStringList pages = printer.Pages();
  ASSERT_EQ(pages.size(), view->GetPageCount());
  EXPECT_GT(view->Layout().parts, 2);
  for (int n = 0; n < pages.size(); ++n) {
    EXPECT_TRUE(pages[n].contains(QStringLiteral("Seite: %1").arg(n + 1))) << n;
    EXPECT_TRUE(pages[n].contains(QStringLiteral("01.01.24 - 31.03.24"))) << n;
  }
  const QString text = pages.join(QString());
  for (const char* heading : {"Name", "Personalnr", "Abteilung", "Kostenstelle", "Firmenbereich", "Mandant",
                              "unger. Anz.", "harte KV", "Rahmenzeit", "kein Eintrag", "P1", "P2"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(heading))) << heading;
  for (const char* once : {"Summe :", "03.01.24", "04.01.24", "05.01.24", "09.01.24"})
    EXPECT_EQ(text.count(QString::fromUtf8(once)), 1) << once;
}
