// The shell's side of the selection: the report documents opened for a
// request, and the filter dialog within the scope of the real main frame.
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/ReportRequest.h"
#include "common/data/TableColumns.h"
#include "common/gui/FilterDlg.h"
#include "shell/Document.h"
#include "app/MainFrame.h"
#include "app/ReportDocuments.h"
#include "shell/ShellRegistry.h"
#include "support/TestDatabase.h"

#include <QAbstractButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

namespace {
// Checks which document a report request opens and which persons the filter dialog offers a
// limited user. Recording documents are registered under the class names of the report and the
// balance list; when OpenReportDocument creates one, it writes what it can read of the current
// request to g_opened, and the test compares that entry. The second test needs a real main frame,
// because the group of the frame's user limits the dialog's persons.
QStringList g_opened;

// Records what a document reads of the request while it is created.
class RecordingDocument : public CDocument {
public:
  // Only the pointer is kept, here and in the factory that passes it on, so the name must outlive
  // the registration; the callers pass literals.
  explicit RecordingDocument(const char* name) : m_name(name) {}
  bool OnNewDocument() override
  {
    // With no current request the entry reads "-" and mode -1, so a wrong moment of creation fails
    // the comparison instead of reading through null.
    const CReportRequest* request = CurrentReportRequest();
    g_opened << QStringLiteral("%1 %2 mode %3 list %4")
                    .arg(QString::fromLatin1(m_name), request ? request->m_strName : QStringLiteral("-"))
                    .arg(request ? request->m_nMode : -1)
                    .arg(IsOpeningBalanceList());
    return true;
  }

private:
  const char* m_name;
};

void RegisterRecordingDocument(const char* className, const char* name)
{
  ShellRegistry().RegisterDocument(QString::fromLatin1(className),
                                   {[name] { return new RecordingDocument(name); }, [](CDocument*) { return new QWidget; }});
}
} // namespace

class ShellSelectionTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    CDbTable table;
    for (const char* name : {"PersStam", "Passgrp", "GroupDef", "Report", "Deps", "CompGrp", "FltGrp", "Cost",
                             "Projects", "Departm"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
    Exec("INSERT INTO persstam (FileNr, Name, Disabled) VALUES (1, 'Berg', 'F'), (2, 'Adler', 'F'), "
         "(3, 'Adler', 'F'), (4, 'Cramer', 'T')");
    // Members holds file numbers right-aligned in cells of nine characters, here 3, 1 and 4.
    // Password group 11 below points to this row through Department '5' with slimit 1; group 10
    // has no such limit.
    Exec("INSERT INTO groupdef (Code, Name, Members) VALUES (5, 'Lager', '        3        1        4')");
    Exec("INSERT INTO passgrp (sgroup, Name, slimit, Department, Field1) VALUES "
         "(10, 'alle', 0, '', '0000000'), (11, 'Lager', 1, '5', '0000000')");
    Exec("INSERT INTO report (Name, PageFormat) VALUES ('Liste', 1), ('Salden', 5), ('Breit', 7)");
  }

  void SetUp() override
  {
    setenv("QUORVALIS_CONFIG_DIR", qPrintable(m_config.path()), 1);
    g_opened.clear();
    RegisterRecordingDocument("CTestDoc", "report");
    RegisterRecordingDocument("CSaldoDoc", "balance");
  }

  void TearDown() override
  {
    ShellRegistry().Clear();
    unsetenv("QUORVALIS_CONFIG_DIR");
  }

  static std::unique_ptr<CMainFrame> MakeFrame(int group)
  {
    auto frame = std::make_unique<CMainFrame>();
    EXPECT_TRUE(frame->OnCreate());
    // The user is set before the refill, so the person list is built with the group already known.
    frame->SetUser(FrameUser{group, 0, QStringLiteral("user"), QString()});
    frame->RefillPersonList();
    return frame;
  }

  QTemporaryDir m_config;
};

TEST_F(ShellSelectionTest, PageFormatChoosesTheReportOrTheBalanceList)
{
  QMdiArea area;
  struct Case {
    const char* name;
    int mode;
    const char* opened;
  };
  // PageFormat 5 and 7 lead to the balance document, which gets mode 0 even where the request
  // asked for 1. Format 1, and a name without a row in report, lead to the report document in the
  // requested mode.
  const Case cases[] = {
    {"Liste", 1, "report Liste mode 1 list 0"},
    {"Salden", 1, "balance Salden mode 0 list 1"},
    {"Breit", 0, "balance Breit mode 0 list 1"},
    {"Unbekannt", 1, "report Unbekannt mode 1 list 0"},
  };
  for (const Case& c : cases) {
    g_opened.clear();
    CReportRequest request;
    request.m_strName = QString::fromLatin1(c.name);
    request.m_nMode = c.mode;
    EXPECT_NE(OpenReportDocument(&area, &request), nullptr);
    EXPECT_EQ(g_opened, QStringList{QString::fromLatin1(c.opened)});
    // Read while the document is created, and at no other time.
    EXPECT_EQ(CurrentReportRequest(), nullptr);
    EXPECT_FALSE(IsOpeningBalanceList());
  }
}

TEST_F(ShellSelectionTest, FilterOffersExactlyThePersonsOfAGroupLimitedUser)
{
  // The dialog is passed no frame but works within this one's scope, so the frame has to live
  // until the rows are read.
  const auto frame = MakeFrame(11);
  CFilterDlg dlg(QString(), QString(), 0, 0, 0);
  dlg.show();
  static_cast<QAbstractButton*>(dlg.GetDlgItem(IDC_FILTER_PERSON_ALL))->click();
  QStringList rows;
  for (int row = 0; row < dlg.m_list.rowCount(); ++row)
    rows << dlg.m_list.GetCellText(-1, row) + QLatin1Char('=') + dlg.m_list.GetCellText(0, row);
  // Adler 2 shares a name with a member but lies outside the group; Cramer is disabled.
  EXPECT_EQ(rows, (QStringList{"3=Adler", "1=Berg"}));
}
