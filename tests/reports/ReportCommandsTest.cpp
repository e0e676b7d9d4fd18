// The list generator and the report view as a new user reaches them from
// the main window: the menu command and the toolbar's "Listen" open the
// dialog, a list is defined and printed there, the tool box runs a list,
// "Übersicht Vormonat" opens its report; each report opens as a view.
#include "ReportFixture.h"
#include "reports/ExportFile.h"
#include "reports/ExportGeneratorDlg.h"
#include "reports/ListGeneratorDlg.h"
#include "reports/ReportView.h"
#include "reports/TestDoc.h"
#include "reports/WebListDlg.h"

#include "common/data/Globals.h"
#include "common/format/DateUtil.h"
#include "common/gui/FilterDlg.h"
#include "app/MainFrame.h"
#include "app/NavigationToolBox.h"
#include "app/ReportDocuments.h"
#include "app/ShellPanes.h"
#include "support/GridInput.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/TestRights.h"

#include "platform/MessageBox.h"

#include <QAbstractButton>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
class ReportCommandsTest : public ReportTest {
protected:
  static void SetUpTestSuite()
  {
    ReportTest::SetUpTestSuite();
    Exec("ALTER TABLE report ADD COLUMN IF NOT EXISTS reptype varchar(1) NOT NULL DEFAULT ''");
  }

  void SetUp() override
  {
    g_bServiceAccount = true;
    GiveRight(QStringLiteral("MPW007"), 0);
    SetClockOverride([] { return QDateTime(QDate(2024, 4, 10), QTime(8, 0)); });
    m_printer.setOutputFormat(QPrinter::PdfFormat);
    m_printer.setOutputFileName(m_dir.filePath(QStringLiteral("r.pdf")));
    SetDefaultPrinter(&m_printer);
    Exec("INSERT INTO persstam (FileNr, Name, StartCyc, Time1, Disabled) VALUES (7, 'Adam', '20230101', 1, 'F')");
    AddDefinition(QStringLiteral("Monatsübersicht"),
                  {{"reptype", "r"}, {"PageFormat", "0"}, {"Field0", "10"}, {"Header0", "Tag"}});
    RegisterReportWindows();
    RegisterListGenerator();
    RegisterShellPanes();
    MakeFrame();
    SetReportOpener([this](CReportRequest* request) { OpenReportDocument(m_frame->MdiArea(), request); });
  }
  // The tool box lists the definitions there are when the frame is made.
  void MakeFrame()
  {
    m_frame.reset();
    m_frame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(m_frame->OnCreate());
    m_frame->SetUser(FrameUser{10, 0, QStringLiteral("user"), QString()});
    m_frame->RefillPersonList();
  }
  void TearDown() override
  {
    SetReportOpener({});
    m_frame.reset();
    SetDefaultPrinter(nullptr);
    SetClockOverride({});
    ReportTest::TearDown();
  }

  // The report views open in the main window, by their titles.
  QStringList Reports() const
  {
    QStringList titles;
    for (QMdiSubWindow* window : m_frame->MdiArea()->subWindowList())
      if (auto* view = qobject_cast<CReportView*>(window->widget()))
        titles << view->GetDocument()->m_strName + QLatin1Char(':') + QString::number(view->GetPageCount());
    return titles;
  }

  static void ConfirmAdam(CFilterDlg& filter)
  {
    filter.m_list.setRowCount(1);
    filter.m_list.SetCellText(-1, 0, QStringLiteral("7"));
    filter.m_list.SetCellText(0, 0, QStringLiteral("Adam"));
    filter.m_list.SetCellText(1, 0, QStringLiteral("1"));
    static_cast<QLineEdit*>(filter.GetDlgItem(IDC_FILTER_FROM))->setText(QStringLiteral("01.03.24"));
    static_cast<QLineEdit*>(filter.GetDlgItem(IDC_FILTER_TO))->setText(QStringLiteral("05.03.24"));
    static_cast<QAbstractButton*>(filter.GetDlgItem(IDOK))->click();
  }

  QTemporaryDir m_dir;
  QPrinter m_printer{QPrinter::HighResolution};
  std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(ReportCommandsTest, WebListsOpenFromTheirCommand)
{
  RegisterWebListDlg();
  ModalScript modal;
  modal.Expect<CWebListDlg>([](CWebListDlg& dlg) { dlg.EndDialog(IDCANCEL); });
  m_frame->RunCommand(32778);
}

TEST_F(ReportCommandsTest, NewUserDefinesAListAndRunsItFromTheMenu)
{
  ModalScript modal;
  modal.Expect<CListGeneratorDlg>([](CListGeneratorDlg& dlg) {
    static_cast<QAbstractButton*>(dlg.GetDlgItem(IDC_LG_ADD))->click();
    static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_LG_NAME))->setText(QStringLiteral("Tage"));
    auto& fields = *static_cast<CGridBase*>(dlg.GetDlgItem(IDC_LG_FIELDS));
    EditGridCell(fields, CListGeneratorDlg::ColField, 0, QStringLiteral("Datum"));
    EditGridCell(fields, CListGeneratorDlg::ColHeading, 0, QStringLiteral("Tag"));
    static_cast<QAbstractButton*>(dlg.GetDlgItem(IDOK))->click();
    static_cast<QAbstractButton*>(dlg.GetDlgItem(IDC_LG_PRINT))->click();
  });
  modal.Expect<CFilterDlg>(ConfirmAdam);
  m_frame->RunCommand(32808);
  EXPECT_EQ(Reports(), QStringList{"Tage:1"});

  // The toolbar's "Listen" opens the same dialog.
  modal.Expect<CListGeneratorDlg>([](CListGeneratorDlg& dlg) { dlg.EndDialog(IDCANCEL); });
  m_frame->RunCommand(32883);

  // The report is the view with its pages.
  auto* view = qobject_cast<CReportView*>(m_frame->MdiArea()->subWindowList().front()->widget());
  ASSERT_TRUE(view);
  // Five days and, as a new list sums weeks, two week sums.
  const QStringList& days = view->GetDocument()->m_pFirstRow->m_Cells[0];
  EXPECT_EQ(days.size(), 7);
  EXPECT_EQ(days.count(QStringLiteral("Wochensumme: ")), 2);
}

TEST_F(ReportCommandsTest, ToolBoxListAndPreviousMonthOpenTheirReports)
{
  AddDefinition(QStringLiteral("Tage"), {{"reptype", "r"}, {"PageFormat", "0"}, {"Field0", "10"}, {"Header0", "Tag"}});
  MakeFrame();
  auto* box = static_cast<CNavigationToolBox*>(m_frame->Pane(ID_PANE_TOOLBOX)->widget());
  ModalScript modal;
  modal.Expect<CFilterDlg>(ConfirmAdam);
  const auto buttons = box->Buttons(TOOLBOX_EVALUATIONS);
  ASSERT_GE(buttons.size(), 6);
  buttons[5]->click(); // after the four fixed buttons, the lists in name order
  EXPECT_EQ(Reports(), QStringList{"Tage:1"});

  ASSERT_TRUE(m_frame->SelectPerson(QStringLiteral("7")));
  m_frame->RunCommand(65532);
  EXPECT_EQ(Reports(), (QStringList{"Tage:1", "Monatsübersicht:1"}));
}
// "Programm > Dateiexport" opens the export generator, whose "Ausführen"
// writes the shown mask's file; the tool box's export page runs a mask too.
TEST_F(ReportCommandsTest, ExportGeneratorOpensFromTheMenuAndMasksRunFromItAndTheToolBox)
{
  RegisterExportGenerator();
  AddDefinition(QStringLiteral("Tage"),
                {{"Code", "3"}, {"File", "tage.txt"}, {"SepLines", "0"}, {"TimeZone", "0"}, {"AskBefore", "F"},
                 {"PageFormat", "0"}, {"Field0", "10"}, {"Format0", "DDMM"}, {"Header0", "Tag"}},
                QStringLiteral("expmaskn"));
  const QString file = ExportFolder() + QStringLiteral("/tage.txt");
  QFile::remove(file);
  MakeFrame();
  // Each run the user starts names the file it wrote.
  MessageScript messages;
  messages.Expect(IDOK, file);
  messages.Expect(IDOK, file);
  ModalScript modal;
  modal.Expect<CExportGeneratorDlg>([](CExportGeneratorDlg& dlg) {
    EXPECT_EQ(static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_EG_CODE))->text(), QStringLiteral("3"));
    static_cast<QAbstractButton*>(dlg.GetDlgItem(IDC_EG_RUN))->click();
    dlg.EndDialog(IDCANCEL);
  });
  m_frame->RunCommand(32777);
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll().count('\n'), 31); // the days of March
  written.close();

  QFile::remove(file);
  auto* box = static_cast<CNavigationToolBox*>(m_frame->Pane(ID_PANE_TOOLBOX)->widget());
  const auto buttons = box->Buttons(TOOLBOX_EXPORTS);
  ASSERT_EQ(buttons.size(), 1);
  buttons[0]->click();
  EXPECT_TRUE(QFile::exists(file));
}
} // namespace
