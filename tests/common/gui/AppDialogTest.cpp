// The dialog base, through the example dialog that every dialog follows:
// controls by id, the order of OnAnyCommand and the handlers, notices of
// the grid and the time edit, OK and Cancel, printing.

#include "ControlTest.h"
#include "ExampleDlg.h"
#include "support/MessageScript.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
class ExampleDlgTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    dlg.m_log.clear();
  }

  template <class T>
  T* Item(int id)
  {
    auto* control = dynamic_cast<T*>(dlg.GetDlgItem(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
  }

  void Click(int id) { QTest::mouseClick(Item<QAbstractButton>(id), Qt::LeftButton); }

  void EnterBooking(const QString& date, const QString& time)
  {
    FocusControl(Item<CDateEdit>(IDC_EXAMPLE_DATE));
    TypeText(dlg.GetDlgItem(IDC_EXAMPLE_DATE), date);
    FocusControl(Item<CTimeEdit>(IDC_EXAMPLE_TIME));
    TypeText(dlg.GetDlgItem(IDC_EXAMPLE_TIME), time);
  }

  CExampleDlg dlg;
};

QString PdfText(const QString& path)
{
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  EXPECT_TRUE(pdftotext.waitForFinished(10000));
  return QString::fromUtf8(pdftotext.readAllStandardOutput());
}
} // namespace

TEST_F(ExampleDlgTest, FindsEveryControlByItsId)
{
  EXPECT_NE(Item<CDateEdit>(IDC_EXAMPLE_DATE), nullptr);
  EXPECT_NE(Item<CTimeEdit>(IDC_EXAMPLE_TIME), nullptr);
  EXPECT_NE(Item<CNumberEdit>(IDC_EXAMPLE_NUMBER), nullptr);
  EXPECT_NE(Item<CGridBase>(IDC_EXAMPLE_LIST), nullptr);
  EXPECT_NE(Item<CSeparatorStatic>(IDC_EXAMPLE_SEPARATOR), nullptr);
  EXPECT_NE(Item<CButtonAdd>(IDC_EXAMPLE_ADD), nullptr);
  EXPECT_NE(Item<CButtonOk>(IDOK), nullptr);
  EXPECT_EQ(dlg.GetDlgItem(4711), nullptr);
  EXPECT_EQ(dlg.GetDlgItemText(IDC_EXAMPLE_SEPARATOR), QStringLiteral("Buchung"));
}

TEST_F(ExampleDlgTest, AnyCommandRunsBeforeEveryHandler)
{
  FocusControl(Item<CNumberEdit>(IDC_EXAMPLE_NUMBER));
  TypeText(dlg.GetDlgItem(IDC_EXAMPLE_NUMBER), QStringLiteral("5"));
  MessageScript script;
  script.Expect(IDOK, QStringLiteral("Datum"));
  Click(IDC_EXAMPLE_DELETE);
  Click(IDC_EXAMPLE_ADD);
  // Focus changes are commands too; every handler has the hook right before it.
  QStringList handlers;
  for (qsizetype i = 0; i < dlg.m_log.size(); ++i) {
    if (dlg.m_log[i] == u"OnAnyCommand")
      continue;
    handlers << dlg.m_log[i];
    EXPECT_TRUE(i > 0 && dlg.m_log[i - 1] == u"OnAnyCommand") << dlg.m_log.join(u',').toStdString();
  }
  EXPECT_EQ(handlers, (QStringList{"OnNumberChanged", "OnDelete", "OnAdd"}));
}

TEST_F(ExampleDlgTest, OkIsEnabledByTheFirstCommandAfterOpening)
{
  auto* ok = Item<CButtonOk>(IDOK);
  EXPECT_FALSE(ok->isEnabled());  // the number set in OnInitDialog was no change
  FocusControl(Item<CDateEdit>(IDC_EXAMPLE_DATE));
  TypeText(dlg.GetDlgItem(IDC_EXAMPLE_DATE), QStringLiteral("2"));
  EXPECT_TRUE(ok->isEnabled());
}

TEST_F(ExampleDlgTest, BadBookingIsRefusedWithMessageAndKeepsInput)
{
  EnterBooking(QStringLiteral("310409"), QStringLiteral("0830"));
  MessageScript script;
  script.Expect(IDOK, QStringLiteral("Bitte ein gültiges Datum eingeben!"));
  Click(IDC_EXAMPLE_ADD);
  EXPECT_EQ(Item<CGridBase>(IDC_EXAMPLE_LIST)->rowCount(), 0);
  EXPECT_EQ(dlg.GetDlgItemText(IDC_EXAMPLE_DATE), QStringLiteral("31.04.09"));
  EXPECT_EQ(CheckBooking(QStringLiteral("20090430"), -1), QStringLiteral("Bitte eine gültige Uhrzeit eingeben!"));
  EXPECT_EQ(CheckBooking(QStringLiteral("20090430"), 0), QString());
}

TEST_F(ExampleDlgTest, InsertKeyInTimeEditAddsThroughTheNotice)
{
  EnterBooking(QStringLiteral("241209"), QStringLiteral("0830"));
  QTest::keyClick(dlg.GetDlgItem(IDC_EXAMPLE_TIME), Qt::Key_Insert);
  EXPECT_TRUE(dlg.m_log.contains(QStringLiteral("OnNotify 2000")));
  auto* list = Item<CGridBase>(IDC_EXAMPLE_LIST);
  ASSERT_EQ(list->rowCount(), 1);
  EXPECT_EQ(list->GetCellText(0, 0), QStringLiteral("24.12.09"));
  EXPECT_EQ(list->GetCellText(1, 0), QStringLiteral("08:30"));
  EXPECT_EQ(list->GetCellText(2, 0), QStringLiteral("1"));
}

TEST_F(ExampleDlgTest, ClickOnListRowLoadsItThroughRowNotice)
{
  EnterBooking(QStringLiteral("241209"), QStringLiteral("0830"));
  Click(IDC_EXAMPLE_ADD);
  EnterBooking(QStringLiteral("251209"), QStringLiteral("1745"));
  Click(IDC_EXAMPLE_ADD);
  auto* list = Item<CGridBase>(IDC_EXAMPLE_LIST);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0, 1)).center());
  EXPECT_EQ(dlg.GetDlgItemText(IDC_EXAMPLE_DATE), QStringLiteral("24.12.09"));
  EXPECT_EQ(Item<CTimeEdit>(IDC_EXAMPLE_TIME)->GetMinutes(), 510);
}

TEST_F(ExampleDlgTest, OkEndsDialogWithTheBookings)
{
  EnterBooking(QStringLiteral("241209"), QStringLiteral("0830"));
  Click(IDC_EXAMPLE_ADD);
  Click(IDOK);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), IDOK);
  EXPECT_EQ(dlg.m_bookings, QStringList{QStringLiteral("24.12.09 08:30 1")});
}

TEST_F(ExampleDlgTest, PrintsTheListAsPdfWithoutPrinter)
{
  EnterBooking(QStringLiteral("241209"), QStringLiteral("0830"));
  Click(IDC_EXAMPLE_ADD);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("list.pdf"));
  MessageScript script;
  script.ExpectFile(path);
  Click(IDC_EXAMPLE_PRINT);
  const QString text = PdfText(path);
  EXPECT_TRUE(text.contains(QStringLiteral("Buchungen, Seite 1"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("24.12.09 08:30 1"))) << text.toStdString();
}

TEST(AppDialogTest, EscapeRunsCancelThroughTheCommandRoute)
{
  CExampleDlg dlg;
  QTimer::singleShot(0, &dlg, [&dlg] { QTest::keyClick(&dlg, Qt::Key_Escape); });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.m_log.last(), QStringLiteral("OnAnyCommand"));
}

namespace {
// Ends itself while it starts, as a dialog does whose first question was
// answered with Cancel.
class CEndingDlg : public CAppDialog {
public:
  CEndingDlg() : CAppDialog(1) {}
  int inits = 0;

protected:
  void OnInitDialog() override
  {
    ++inits;
    EndDialog(IDCANCEL);
  }
};

// Two edits; leaving the first is a command of its own.
class CFocusDlg : public CAppDialog {
public:
  CFocusDlg()
      : CAppDialog(2)
  {
    AddControl(10, new QLineEdit(this))->move(0, 0);
    AddControl(11, new QLineEdit(this))->move(0, 30);
    MapCommand(10, EN_KILLFOCUS, [this] { log << QStringLiteral("killfocus 10"); });
  }
  QStringList log;

protected:
  void OnAnyCommand() override { log << QStringLiteral("any"); }
};
} // namespace

TEST(AppDialogTest, DialogEndedInOnInitDialogNeverShowsAndStartsAgain)
{
  CEndingDlg dlg;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.inits, 2);
}

TEST(AppDialogTest, LeavingAnEditIsACommand)
{
  CFocusDlg dlg;
  FocusControl(dlg.GetDlgItem(10));
  dlg.log.clear();
  FocusControl(dlg.GetDlgItem(11));
  EXPECT_EQ(dlg.log, (QStringList{"any", "killfocus 10"}));
}
