// The daylight-saving adjustment: which bookings of the period move (both
// boundary times included, only the first day's month), the direction,
// times that leave the day, a second run, input that matches nothing, and
// the dialog as its command opens it with its start values.

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "common/gui/DateEdit.h"
#include "common/gui/TimeEdit.h"
#include "personnel/DstAdjust.h"
#include "personnel/gui/DstAdjustDlg.h"
#include "personnel/gui/PersonnelWindows.h"
#include "platform/MessageBox.h"
#include "shell/Commands.h"
#include "shell/ShellRegistry.h"
#include "support/ModalScript.h"
#include "support/TestDatabase.h"
#include "TestFrame.h"

#include <QAbstractButton>
#include <QRadioButton>

namespace {
class DstAdjustTest : public DbTest {
protected:
  void SetUp() override
  {
    CDbTable table;
    for (const char* month : {"bk202403", "bk202404"}) {
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromLatin1(month));
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(month)));
    }
    Exec("DROP TABLE IF EXISTS bk202402");
    Exec("INSERT INTO bk202403 (persid, `date`, `time`, mc) VALUES ('1', '20240324', 480, 1), ('1', '20240325', 29, 1),"
         " ('1', '20240325', 30, 1), ('2', '20240326', 1439, 2), ('2', '20240331', 600, 0), ('2', '20240331', 601, 0)");
    Exec("INSERT INTO bk202404 (persid, `date`, `time`) VALUES ('1', '20240401', 480)");
  }
  void TearDown() override { SetClockOverride({}); }

  // The times of both months in their order.
  static QString Times()
  {
    return Scalar("SELECT GROUP_CONCAT(`time` ORDER BY rec_num) FROM bk202403") + " | "
           + Scalar("SELECT GROUP_CONCAT(`time` ORDER BY rec_num) FROM bk202404");
  }
};

TEST_F(DstAdjustTest, BookingsOfThePeriodMoveByAnHourInTheFirstDaysMonthOnly)
{
  const struct {
    DstPeriod period;
    int shifted;
    const char* times;
  } cases[] = {
    // From the first time of the first day to the last time of the last, both included.
    {{"20240325", 30, "20240331", 600, true}, 3, "480,29,90,1499,660,601 | 480"},
    // Run again: the same bookings move again (the last time now excludes 660).
    {{"20240325", 30, "20240331", 600, true}, 2, "480,29,150,1559,660,601 | 480"},
    // Back by an hour; a booking may leave the day.
    {{"20240325", 0, "20240325", 1439, false}, 2, "480,-31,90,1559,660,601 | 480"},
    // A period into April leaves April as it is.
    {{"20240331", 0, "20240402", 1439, true}, 2, "480,-31,90,1559,720,661 | 480"},
    // A bad first time excludes nothing; a bad last time excludes the whole last day.
    {{"20240324", -1, "20240331", -1, true}, 4, "540,29,150,1619,720,661 | 480"},
    // Input that matches nothing: no first day, no last day, no month table, no date at all.
    {{"", 0, "20240331", 1439, true}, 0, "540,29,150,1619,720,661 | 480"},
    {{"20240325", 0, "", 1439, true}, 0, "540,29,150,1619,720,661 | 480"},
    {{"20240210", 0, "20240331", 1439, true}, 0, "540,29,150,1619,720,661 | 480"},
    {{"2024032'", 0, "20240331", 1439, true}, 0, "540,29,150,1619,720,661 | 480"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AdjustDaylightSaving(c.period), c.shifted) << c.period.first.toStdString();
    EXPECT_EQ(Times(), c.times) << c.period.first.toStdString();
  }
  EXPECT_FALSE(theDatabase.DescribeTable("bk202402"));
}

TEST_F(DstAdjustTest, TheCommandOpensTheDialogOnTodayAndOkShiftsAndCloses)
{
  SetClockOverride([] { return QDateTime(QDate(2024, 3, 31), QTime(9, 0)); });
  TestFrame frame;
  RegisterPersonnelWindows();
  const CommandTarget* target = FindCommandTarget(32876);
  ASSERT_TRUE(target);
  ModalScript dialogs;
  dialogs.Expect<CDstAdjustDlg>([](CDstAdjustDlg& dialog) {
    EXPECT_EQ(dialog.GetDlgItemText(IDC_DST_FROM_DATE), "31.03.24");
    EXPECT_EQ(dialog.GetDlgItemText(IDC_DST_TO_DATE), "31.03.24");
    EXPECT_EQ(static_cast<CTimeEdit*>(dialog.GetDlgItem(IDC_DST_FROM_TIME))->GetMinutes(), 0);
    EXPECT_EQ(static_cast<CTimeEdit*>(dialog.GetDlgItem(IDC_DST_TO_TIME))->GetMinutes(), 1439);
    EXPECT_TRUE(static_cast<QRadioButton*>(dialog.GetDlgItem(IDC_DST_SUMMER))->isChecked());
    SaveShot(dialog, "dst_adjust");
    static_cast<QRadioButton*>(dialog.GetDlgItem(IDC_DST_WINTER))->click();
    static_cast<QAbstractButton*>(dialog.GetDlgItem(IDOK))->click();
    EXPECT_FALSE(dialog.isVisible());
  });
  EXPECT_EQ(ShellRegistry().RunModal(QString::fromLatin1(target->className), nullptr), IDOK);
  EXPECT_EQ(Times(), "480,29,30,1439,540,541 | 480") << "today's bookings, back by an hour";

  // An incomplete first day names no month: nothing moves, the dialog closes.
  dialogs.Expect<CDstAdjustDlg>([](CDstAdjustDlg& dialog) {
    static_cast<CDateEdit*>(dialog.GetDlgItem(IDC_DST_FROM_DATE))->setText("3_.03.24");
    static_cast<QAbstractButton*>(dialog.GetDlgItem(IDOK))->click();
  });
  EXPECT_EQ(ShellRegistry().RunModal(QString::fromLatin1(target->className), nullptr), IDOK);
  ShellRegistry().Clear();
  EXPECT_EQ(Times(), "480,29,30,1439,540,541 | 480");
}
} // namespace
