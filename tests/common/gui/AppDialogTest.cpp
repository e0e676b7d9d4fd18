// The dialog base, through the example dialog that every dialog follows:
// controls by id, the order of OnAnyCommand and the handlers, notices of
// the grid and the time edit, OK and Cancel, the button Enter presses,
// printing.

#include "ControlTest.h"
#include "ExampleDlg.h"
#include "ExampleNumberDlg.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {
// Gives each test a freshly built, visible dialog with an empty log. The dialog is shown without a
// modal loop, so a test can drive it step by step and read its members afterwards.
class ExampleDlgTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    dlg.show();
    // Focus and mouse input need a window that is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // Drops what opening the dialog may have logged, so a test sees its own commands.
    dlg.m_log.clear();
  }

  template <class T>
  T* Item(int id)
  {
    // The cast gives null both for an unknown id and for a control of another type, and either is
    // reported with the id.
    auto* control = dynamic_cast<T*>(dlg.GetDlgItem(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
  }

  // Sends a real mouse click, so a disabled button would not react.
  void Click(int id) { QTest::mouseClick(Item<QAbstractButton>(id), Qt::LeftButton); }

  // Types digits without separators; the edits put them in, so 241209 shows as 24.12.09 and 0830
  // as 08:30.
  void EnterBooking(const QString& date, const QString& time)
  {
    FocusControl(Item<CDateEdit>(IDC_EXAMPLE_DATE));
    TypeText(dlg.GetDlgItem(IDC_EXAMPLE_DATE), date);
    FocusControl(Item<CTimeEdit>(IDC_EXAMPLE_TIME));
    TypeText(dlg.GetDlgItem(IDC_EXAMPLE_TIME), time);
  }

  CExampleDlg dlg;
};

// Runs the external program pdftotext, which must be installed. "-layout" keeps words of one row
// on one line, and the final "-" sends the text to standard output.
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
  // A dialog's ids are its own: a dialog opened over it has its own OK button.
  CExampleNumberDlg nested(&dlg);
  EXPECT_EQ(dlg.GetDlgItem(IDC_NUMBER_VALUE), nullptr);
  // The nested dialog also has a control under IDOK; the lookup must still find this dialog's own.
  EXPECT_EQ(dlg.GetDlgItem(IDOK), Item<CButtonOk>(IDOK));
  EXPECT_NE(nested.GetDlgItem(IDOK), dlg.GetDlgItem(IDOK));
}

TEST_F(ExampleDlgTest, AnyCommandRunsBeforeEveryHandler)
{
  FocusControl(Item<CNumberEdit>(IDC_EXAMPLE_NUMBER));
  TypeText(dlg.GetDlgItem(IDC_EXAMPLE_NUMBER), QStringLiteral("5"));
  MessageScript script;
  // Adding without a date brings up a message, so its answer has to be scripted before the click.
  script.Expect(IDOK, QStringLiteral("Datum"));
  Click(IDC_EXAMPLE_DELETE);
  Click(IDC_EXAMPLE_ADD);
  // Focus changes are commands too; every handler has the hook right before it.
  QStringList handlers;
  // Entries of the hook alone are skipped, as a focus change may have no handler. For a handler,
  // the entry directly before it must be the hook; i > 0 guards the look back at the first entry.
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
  // A single digit is enough, even though the date is not complete yet.
  TypeText(dlg.GetDlgItem(IDC_EXAMPLE_DATE), QStringLiteral("2"));
  EXPECT_TRUE(ok->isEnabled());
}

TEST_F(ExampleDlgTest, BadBookingIsRefusedWithMessageAndKeepsInput)
{
  // 31 April does not exist, though day and month are each in range.
  EnterBooking(QStringLiteral("310409"), QStringLiteral("0830"));
  MessageScript script;
  script.Expect(IDOK, QStringLiteral("Bitte ein gültiges Datum eingeben!"));
  Click(IDC_EXAMPLE_ADD);
  EXPECT_EQ(Item<CGridBase>(IDC_EXAMPLE_LIST)->rowCount(), 0);
  EXPECT_EQ(dlg.GetDlgItemText(IDC_EXAMPLE_DATE), QStringLiteral("31.04.09"));
  // A time of -1 is the error value of the time parser, while 0 is midnight and valid. An empty
  // result means that the booking is accepted.
  EXPECT_EQ(CheckBooking(QStringLiteral("20090430"), -1), QStringLiteral("Bitte eine gültige Uhrzeit eingeben!"));
  EXPECT_EQ(CheckBooking(QStringLiteral("20090430"), 0), QString());
}

TEST_F(ExampleDlgTest, InsertKeyInTimeEditAddsThroughTheNotice)
{
  EnterBooking(QStringLiteral("241209"), QStringLiteral("0830"));
  // No button is pressed here: the key makes the time edit send a notice, and the dialog adds the
  // row in answer.
  QTest::keyClick(dlg.GetDlgItem(IDC_EXAMPLE_TIME), Qt::Key_Insert);
  EXPECT_TRUE(dlg.m_log.contains(QStringLiteral("OnNotify 2000")));
  auto* list = Item<CGridBase>(IDC_EXAMPLE_LIST);
  ASSERT_EQ(list->rowCount(), 1);
  // GetCellText takes the column first and then the row.
  EXPECT_EQ(list->GetCellText(0, 0), QStringLiteral("24.12.09"));
  EXPECT_EQ(list->GetCellText(1, 0), QStringLiteral("08:30"));
  // The number was not typed; it is the 1 the dialog starts with.
  EXPECT_EQ(list->GetCellText(2, 0), QStringLiteral("1"));
}

TEST_F(ExampleDlgTest, ClickOnListRowLoadsItThroughRowNotice)
{
  EnterBooking(QStringLiteral("241209"), QStringLiteral("0830"));
  Click(IDC_EXAMPLE_ADD);
  EnterBooking(QStringLiteral("251209"), QStringLiteral("1745"));
  Click(IDC_EXAMPLE_ADD);
  auto* list = Item<CGridBase>(IDC_EXAMPLE_LIST);
  // item() takes row before column, the reverse of GetCellText. visualItemRect is in viewport
  // coordinates, so the click goes to the viewport and not to the list itself.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0, 1)).center());
  // The edits were last used for the second booking, so the first date can only come from the
  // clicked row.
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
  // The dialog object outlives its window, so the result can still be read.
  EXPECT_EQ(dlg.m_bookings, QStringList{QStringLiteral("24.12.09 08:30 1")});
}

TEST_F(ExampleDlgTest, PrintsTheListAsPdfWithoutPrinter)
{
  EnterBooking(QStringLiteral("241209"), QStringLiteral("0830"));
  Click(IDC_EXAMPLE_ADD);
  // Deletes the directory with the PDF at the end of the test, so the text has to be read before
  // that.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("list.pdf"));
  MessageScript script;
  // Answers the question for a file name with this path; it has to be in place before the click on
  // print.
  script.ExpectFile(path);
  Click(IDC_EXAMPLE_PRINT);
  const QString text = PdfText(path);
  EXPECT_TRUE(text.contains(QStringLiteral("Buchungen, Seite 1"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("24.12.09 08:30 1"))) << text.toStdString();
}

TEST(AppDialogTest, EscapeRunsCancelThroughTheCommandRoute)
{
  CExampleDlg dlg;
  // DoModal blocks until the dialog ends, so the key press is queued first and delivered by the
  // modal event loop.
  QTimer::singleShot(0, &dlg, [&dlg] { QTest::keyClick(&dlg, Qt::Key_Escape); });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // The hook in the log shows that Escape went the way of a command and did not just close the
  // window.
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
    // Ends the dialog before it has been shown; DoModal must still return this result.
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
    // The handler logs under its own name, so the test can see that the hook came before it.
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
  // Each DoModal runs OnInitDialog again, so one object can be started more than once.
  EXPECT_EQ(dlg.inits, 2);
}

TEST(AppDialogTest, LeavingAnEditIsACommand)
{
  CFocusDlg dlg;
  FocusControl(dlg.GetDlgItem(10));
  // Moving the focus into the first edit may already have logged something.
  dlg.log.clear();
  FocusControl(dlg.GetDlgItem(11));
  EXPECT_EQ(dlg.log, (QStringList{"any", "killfocus 10"}));
}

namespace {
void Press(CAppDialog& dlg, int id)
{
  auto* button = qobject_cast<QAbstractButton*>(dlg.GetDlgItem(id));
  // Leaves just this helper when the button is missing, so the null pointer is not used below.
  ASSERT_NE(button, nullptr) << id;
  button->click();
}

void Enter(CAppDialog& dlg, int id, const QString& text)
{
  FocusControl(dlg.GetDlgItem(id));
  TypeText(dlg.GetDlgItem(id), text);
}

// A dialog whose step leaves it open ends as with Cancel.
void RunDialogLeftOpen()
{
  // Declared before the dialog, so the script is in place before DoModal and outlives the dialog.
  ModalScript modal;
  modal.Expect<CExampleDlg>([](CExampleDlg&) {});
  CExampleDlg dlg;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_FALSE(dlg.isVisible());
}

void RunUnexpectedDialog()
{
  // Nothing is expected here, so the script reports the dialog and ends it as with Cancel.
  ModalScript modal;
  CExampleNumberDlg dlg;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}
} // namespace

TEST(AppDialogTest, ModalDialogsAndTheDialogsTheyOpenAreScriptedByTheirIds)
{
  ModalScript modal;
  MessageScript messages;
  // These steps run only inside DoModal at the end of the test. Pressing IDC_EXAMPLE_CHOOSE opens
  // the number dialog, whose own step then runs in the middle of this one; the rest follows when
  // it has closed.
  modal.Expect<CExampleDlg>([](CExampleDlg& dlg) {
    Enter(dlg, IDC_EXAMPLE_DATE, QStringLiteral("241209"));
    Enter(dlg, IDC_EXAMPLE_TIME, QStringLiteral("0830"));
    Press(dlg, IDC_EXAMPLE_CHOOSE);
    Press(dlg, IDC_EXAMPLE_ADD);
    Press(dlg, IDOK);
  });
  messages.Expect(IDOK, QStringLiteral("Bitte eine Nummer eingeben!"));
  modal.Expect<CExampleNumberDlg>([](CExampleNumberDlg& dlg) {
    EXPECT_EQ(dlg.GetDlgItemText(IDC_NUMBER_VALUE), QStringLiteral("1"));  // the caller's number
    // A backspace removes the single digit and leaves the field empty, which OK must refuse.
    Enter(dlg, IDC_NUMBER_VALUE, QStringLiteral("\b"));
    Press(dlg, IDOK);  // refused with the message; the dialog stays
    EXPECT_TRUE(dlg.isVisible());
    Enter(dlg, IDC_NUMBER_VALUE, QStringLiteral("42"));
    Press(dlg, IDOK);
  });
  CExampleDlg dlg;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // The 42 shows that the number dialog handed its value back before the booking was added.
  EXPECT_EQ(dlg.m_bookings, QStringList{QStringLiteral("24.12.09 08:30 42")});
}

TEST(AppDialogTest, DialogLeftOpenOrNotExpectedFailsTheScript)
{
  // Passes only if the call produces exactly one non-fatal failure with this text, so the checks
  // inside the two functions must hold themselves.
  EXPECT_NONFATAL_FAILURE(RunDialogLeftOpen(), "still open after its step");
  EXPECT_NONFATAL_FAILURE(RunUnexpectedDialog(), "unexpected modal dialog: \"Nummer\"");
}

namespace {
// A button first in the tab order, an edit, and an OK button where asked
// for; the buttons' commands are recorded.
class CEnterDlg : public CAppDialog {
public:
  explicit CEnterDlg(bool withOk)
      : CAppDialog(5)
  {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(AddControl(kOther, new QPushButton(QStringLiteral("Vortag"))));
    layout->addWidget(AddControl(kEdit, new QLineEdit));
    if (withOk)
      layout->addWidget(AddControl(IDOK, new QPushButton(QStringLiteral("OK"))));
    // The cast gives both list elements one type, which the loop needs. The id is captured by
    // value because the loop variable is gone when a button is pressed. The handler for IDOK is
    // mapped even when there is no such button.
    for (const int id : {kOther, int(IDOK)})
      MapCommand(id, BN_CLICKED, [this, id] { pressed << id; });
  }
  static constexpr int kEdit = 10;
  static constexpr int kOther = 20;
  QList<int> pressed;
};
} // namespace

TEST(AppDialogTest, EnterPressesTheFocusedButtonOrOkButNoButtonTheToolkitChose)
{
  // In the first case Enter must do nothing: Qt can choose a push button of a dialog as its
  // default, and here that would be "Vortag", which the user did not focus.
  const struct {
    bool withOk;
    int focused;
    QList<int> pressed;  // by Return, then by the keypad's Enter
  } cases[] = {
    {false, CEnterDlg::kEdit, {}},
    {false, CEnterDlg::kOther, {CEnterDlg::kOther, CEnterDlg::kOther}},
    {true, CEnterDlg::kEdit, {IDOK, IDOK}},
    {true, CEnterDlg::kOther, {CEnterDlg::kOther, CEnterDlg::kOther}},
    {true, IDOK, {IDOK, IDOK}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.withOk ? "with OK, " : "without OK, ") << "focus on " << c.focused);
    CEnterDlg dlg(c.withOk);
    FocusControl(dlg.GetDlgItem(c.focused));
    // The key goes to the focused control, as from a keyboard. The mapped handler just records the
    // press, so the same dialog can take the second key.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(dlg.pressed, c.pressed);
  }
}

namespace {
// Registers a second control under the id of its first.
class CDuplicateIdDlg : public CAppDialog {
public:
  CDuplicateIdDlg()
      : CAppDialog(4)
  {
    AddControl(10, &first);
    AddControl(10, &second);
  }
  // Members of the derived class are destroyed before its base, so the edits have left a parent
  // before it deletes its children.
  QLineEdit first;
  QLineEdit second;
};
} // namespace

TEST(AppDialogTest, AnIdNamesOneControlTheFirstRegistered)
{
  // Runs the child process by starting the test program anew instead of only forking, which
  // matters when other threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A debug build must stop with this message. With NDEBUG the block simply runs, and the check
  // inside it shows that the first control keeps the id.
  EXPECT_DEBUG_DEATH(
    {
      CDuplicateIdDlg dlg;
      EXPECT_EQ(dlg.GetDlgItem(10), &dlg.first);
    },
    "control id 10 is registered twice");
}
