// The month-overview layout dialog over a real database: the Location text
// it writes and reads back, the table and default columns it creates, the
// visual style it applies at once, and what the next month overview shows.
#include "overviews/MonthOvLayoutDlg.h"

#include "MonthFrame.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/format/StoredColor.h"
#include "common/gui/GridBase.h"
#include "overviews/MonthOvView.h"
#include "platform/MessageBox.h"
#include "overviews/VisualManager.h"
#include "support/Shot.h"
#include "support/TestDatabase.h"
#include "support/ViewerScript.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

namespace {
// The automatic colour, -1 in the dialog, written as an unsigned 32-bit number; it fills a
// ten-character colour field of Location exactly.
const QString kAutomatic = QStringLiteral("4294967295");

// The cast is unchecked: T has to match the control that really carries the id.
template <class T>
T* Item(const CMonthOvLayoutDlg& dlg, int id)
{
  return static_cast<T*>(dlg.GetDlgItem(id));
}

// IDOK is the Apply button: a click on it saves and leaves the dialog open, and its enabled state
// tells whether a change is waiting to be saved.
bool ApplyEnabled(const CMonthOvLayoutDlg& dlg) { return dlg.GetDlgItem(IDOK)->isEnabled(); }

// As with a user's click, nothing happens when the button is disabled.
void Click(const CMonthOvLayoutDlg& dlg, int id) { Item<QAbstractButton>(dlg, id)->click(); }

// An invalid QColor means the automatic colour, so the case tables can hold both kinds in one
// field.
void ChooseColour(const CMonthOvLayoutDlg& dlg, int id, const QColor& colour)
{
  auto* button = Item<CColorButton>(dlg, id);
  if (colour.isValid())
    button->ChooseColor(colour);
  else
    button->ChooseAutomatic();
}

// A main window that counts its paintings.
class PaintCounter : public QWidget {
public:
  int paints = 0;

protected:
  // Draws nothing; only the number of paint events matters.
  void paintEvent(QPaintEvent*) override { ++paints; }
};

class StyledFrame : public MonthFrame {
public:
  using MonthFrame::MonthFrame;
  PaintCounter window;
  // The interface wants a mutable widget from a const method, so the const of the member is cast
  // away. The window lives and dies with the frame.
  QWidget* MainWindow() const override { return const_cast<PaintCounter*>(&window); }
};
} // namespace

// Every test starts without the monthdef table and with the field catalog in place; person, group,
// cycle and day plans are shared by the suite.
class MonthOvLayoutDlgTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    CDbTable table;
    // The tables must exist before the inserts below.
    for (const char* name : {"PersStam", "Departm", "Cyclus", "DayProg"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name))) << name;
    Exec("INSERT INTO persstam (FileNr, Name, Time1) VALUES (7, 'Kurz', 1)");
    Exec("INSERT INTO departm (Code, Name, Cyclus) VALUES (1, 'Tag', 1)");
    // Monday 1 January 2024: weekdays plan 1 (working day), weekends plan 2 (free day).
    Exec("INSERT INTO cyclus (Code, StartDate, NrDays, Week0) VALUES (1, '20240101', 7, '001001001001001002002')");
    Exec("INSERT INTO dayprog (Code, Name, FreeDay) VALUES (1, 'Früh', 'F'), (2, 'Frei', 'T')");
  }

  void SetUp() override
  {
    Exec("DROP TABLE IF EXISTS monthdef");
    CDbTable table;
    // One test drops this catalog, so it is opened or created anew each time.
    ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("ListFlds")));
  }

  // The visual style is global and outlives the dialog, so it is set back for the next test.
  void TearDown() override { ApplyVisualStyle({0, false, 0}); }

  static QString StoredLocation() { return Scalar("SELECT Location FROM monthdef ORDER BY rec_num LIMIT 1"); }

  // Number 7 matches the persstam row, so the month overview finds this person's group and cycle.
  StyledFrame m_frame{{{"7", "Kurz"}}};
};

TEST_F(MonthOvLayoutDlgTest, MissingTableShowsAutomaticColoursAndTheSaveCreatesItWithTheDefaultColumns)
{
  CMonthOvLayoutDlg dlg;
  dlg.show();
  for (const int id : {IDC_LAYOUT_WORKDAY, IDC_LAYOUT_FREEDAY, IDC_LAYOUT_HOLIDAY, IDC_LAYOUT_STYLE_COLOUR})
    EXPECT_EQ(Item<CColorButton>(dlg, id)->GetColor(), -1) << id;
  for (const int id : {IDC_LAYOUT_SHORTNAMES, IDC_LAYOUT_3DLOOK, IDC_LAYOUT_CUSTOM})
    EXPECT_FALSE(Item<QCheckBox>(dlg, id)->isChecked()) << id;
  EXPECT_TRUE(Item<QRadioButton>(dlg, IDC_LAYOUT_STYLE_BLUE)->isChecked());
  // Nothing has been changed yet, so there is nothing to apply.
  EXPECT_FALSE(ApplyEnabled(dlg));
  SaveShot(dlg, QStringLiteral("MonthOvLayoutDlg"));

  Click(dlg, IDC_LAYOUT_3DLOOK);
  EXPECT_TRUE(ApplyEnabled(dlg));
  Click(dlg, IDOK);
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_FALSE(ApplyEnabled(dlg));
  // Location holds 44 characters: three colours of ten, the flags for short names and 3D look, the
  // style colour of ten, then the custom flag and the style number. Here only the 3D flag is 1.
  EXPECT_EQ(StoredLocation(), kAutomatic + kAutomatic + kAutomatic + "01" + kAutomatic + "00");
  // The new row carries the default columns in layout form: no narrow colour columns.
  EXPECT_EQ(Scalar("SELECT CONCAT_WS('|', Header0, Header2, Field2, Line2, Header12, Field12, Line12,"
                   " COALESCE(Header13, '')) FROM monthdef"),
            "Tag|TP|0|25|Fehlgrund|14|150|");
  EXPECT_EQ(Scalar("SELECT CONCAT_WS('|', Header7, Field7, Line7, Field8, Field11) FROM monthdef"), "Soll|7|55|6|13");
  // A second save updates the one row.
  Click(dlg, IDC_LAYOUT_SHORTNAMES);
  Click(dlg, IDOK);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM monthdef"), "1");
  // Characters 30 and 31 follow the three colours: short names now joins the 3D look saved before.
  EXPECT_EQ(StoredLocation().mid(30, 2), "11");
}

TEST_F(MonthOvLayoutDlgTest, LocationRoundTripsColoursFlagsAndEveryStyle)
{
  // Colours are stored with red in the lowest byte and padded with blanks to ten places: green
  // gives 255 * 256 = 65280, blue 16711680, and (1, 2, 3) gives 1 + 512 + 196608 = 197121. The
  // cases also run through the four styles, 0 to 3.
  const struct {
    QColor workDay;
    QColor freeDay;
    QColor holiday;
    bool shortNames;
    bool look3d;
    QColor style;
    bool custom;
    int styleIndex;
    const char* location;
  } cases[] = {
    {QColor(255, 0, 0), QColor(), QColor(0, 255, 0), true, false, QColor(), false, 0,
     "       2554294967295     6528010429496729500"},
    {QColor(), QColor(0, 0, 255), QColor(), false, true, QColor(1, 2, 3), true, 1,
     "4294967295  16711680429496729501    19712111"},
    {QColor(0, 0, 0), QColor(), QColor(), true, true, QColor(255, 255, 255), false, 2,
     "         04294967295429496729511  1677721502"},
    {QColor(), QColor(), QColor(), false, false, QColor(), true, 3,
     "42949672954294967295429496729500429496729513"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    {
      // This dialog is destroyed before the second one opens, so what the second shows can only
      // come from the database. From the second case on it starts with the values of the case
      // before, which is why each control is set explicitly.
      CMonthOvLayoutDlg dlg;
      dlg.show();
      ChooseColour(dlg, IDC_LAYOUT_WORKDAY, c.workDay);
      ChooseColour(dlg, IDC_LAYOUT_FREEDAY, c.freeDay);
      ChooseColour(dlg, IDC_LAYOUT_HOLIDAY, c.holiday);
      ChooseColour(dlg, IDC_LAYOUT_STYLE_COLOUR, c.style);
      Item<QCheckBox>(dlg, IDC_LAYOUT_SHORTNAMES)->setChecked(c.shortNames);
      Item<QCheckBox>(dlg, IDC_LAYOUT_3DLOOK)->setChecked(c.look3d);
      Item<QCheckBox>(dlg, IDC_LAYOUT_CUSTOM)->setChecked(c.custom);
      // The ids of the four style buttons follow one another from blue, so the index can be added.
      Click(dlg, IDC_LAYOUT_STYLE_BLUE + c.styleIndex);
      Click(dlg, IDOK);
      EXPECT_EQ(StoredLocation(), c.location);
    }
    CMonthOvLayoutDlg dlg;
    dlg.show();
    const auto colourOf = [&](int id) { return Item<CColorButton>(dlg, id)->GetColor(); };
    EXPECT_EQ(colourOf(IDC_LAYOUT_WORKDAY), StoredFromColor(c.workDay));
    EXPECT_EQ(colourOf(IDC_LAYOUT_FREEDAY), StoredFromColor(c.freeDay));
    EXPECT_EQ(colourOf(IDC_LAYOUT_HOLIDAY), StoredFromColor(c.holiday));
    EXPECT_EQ(colourOf(IDC_LAYOUT_STYLE_COLOUR), StoredFromColor(c.style));
    EXPECT_EQ(Item<QCheckBox>(dlg, IDC_LAYOUT_SHORTNAMES)->isChecked(), c.shortNames);
    EXPECT_EQ(Item<QCheckBox>(dlg, IDC_LAYOUT_3DLOOK)->isChecked(), c.look3d);
    EXPECT_EQ(Item<QCheckBox>(dlg, IDC_LAYOUT_CUSTOM)->isChecked(), c.custom);
    EXPECT_TRUE(Item<QRadioButton>(dlg, IDC_LAYOUT_STYLE_BLUE + c.styleIndex)->isChecked());
  }
}

TEST_F(MonthOvLayoutDlgTest, StyleAppliesAtOnceAndCloseKeepsItWithoutWriting)
{
  m_frame.window.show();
  // A window that is not exposed gets no paint events, and the counts below would stay still.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_frame.window));
  {
    CMonthOvLayoutDlg dlg;
    dlg.show();
    const struct {
      int id;
      int scheme;
    } radios[] = {{IDC_LAYOUT_STYLE_SILVER, 3}, {IDC_LAYOUT_STYLE_AQUA, 2}, {IDC_LAYOUT_STYLE_BLACK, 1}};
    for (const auto& radio : radios) {
      // Taken before the click. No event loop runs between click and check, so a repaint that was
      // merely queued would not be counted.
      const int paints = m_frame.window.paints;
      Click(dlg, radio.id);
      EXPECT_EQ(CurrentVisualStyle().scheme, radio.scheme) << radio.id;
      EXPECT_GT(m_frame.window.paints, paints) << "the main window repaints at once";
    }
    // The style is already in force but not yet saved, so Apply remains enabled.
    EXPECT_TRUE(ApplyEnabled(dlg));

    // The tint: ticked with the colour of 1282, a colour chosen there, then cleared.
    ViewerScript viewer;
    // The answer has to be scripted before the palette entry below opens the colour choice.
    viewer.ExpectColor(QColor(0, 0, 255));
    Click(dlg, IDC_LAYOUT_CUSTOM);
    EXPECT_FALSE(CurrentVisualStyle().custom);  // the automatic colour tints nothing
    auto* styleColour = Item<CColorButton>(dlg, IDC_LAYOUT_STYLE_COLOUR);
    // Opens the palette; its entry for a free colour is then found by its text.
    styleColour->click();
    ASSERT_NE(styleColour->Palette(), nullptr);
    for (QAction* action : styleColour->Palette()->actions())
      if (action->text() == "Andere ...")
        action->trigger();
    // Pure blue sits in the highest of the three bytes, since red is the lowest.
    EXPECT_EQ(styleColour->GetColor(), 0xFF0000);
    EXPECT_TRUE(CurrentVisualStyle().custom);
    EXPECT_EQ(CurrentVisualStyle().colour, 0xFF0000u);
    EXPECT_EQ(CurrentVisualStyle().scheme, 1);  // the radio's scheme over the tint's blue start
    Click(dlg, IDC_LAYOUT_CUSTOM);
    // Unticking removes the tint although the button still holds its colour.
    EXPECT_FALSE(CurrentVisualStyle().custom);
    Click(dlg, IDC_LAYOUT_STYLE_AQUA);
    Click(dlg, IDCANCEL);
    EXPECT_FALSE(dlg.isVisible());
  }
  // The style chosen last before closing stays in force after the dialog is gone.
  EXPECT_EQ(CurrentVisualStyle().scheme, 2);
  // SetUp dropped the table and Apply was never clicked, so it must still be missing.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE()"
                   " AND table_name = 'monthdef'"),
            "0");
}

TEST_F(MonthOvLayoutDlgTest, WithoutFieldCatalogNothingIsWrittenAndApplyStaysOn)
{
  // The save needs the field catalog to create monthdef; without it the save fails and the change
  // stays pending.
  Exec("DROP TABLE listflds");
  CMonthOvLayoutDlg dlg;
  dlg.show();
  Click(dlg, IDC_LAYOUT_3DLOOK);
  Click(dlg, IDOK);
  EXPECT_TRUE(ApplyEnabled(dlg));
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE()"
                   " AND table_name = 'monthdef'"),
            "0");
}

TEST_F(MonthOvLayoutDlgTest, NextMonthOverviewShowsTheSavedColoursAndDefaultColumns)
{
  // The cycle starts on 1 January; 1 March is 60 days later, 60 mod 7 = 4, so the fifth entry,
  // plan 001, applies, and the 2nd takes the sixth, 002.
  m_frame.day = "20240301";  // Friday 1st a working day, Saturday 2nd a free day
  // Built before the save, so it shows the defaults used without a stored layout, and keeps them
  // when the layout is saved afterwards.
  CMonthOvView before;
  {
    CMonthOvLayoutDlg dlg;
    dlg.show();
    ChooseColour(dlg, IDC_LAYOUT_WORKDAY, QColor(10, 20, 30));
    Click(dlg, IDOK);  // free days and holidays stay automatic
  }
  CMonthOvView after;
  const auto background = [](const CMonthOvView& view, int row) {
    return view.Grid()->item(row, MCOL_TARGET)->background().color();
  };
  EXPECT_EQ(background(before, 0), QColor(255, 255, 255));
  // The free-day default applies only without a layout; once one is stored, automatic means
  // something else, as the last check on "after" shows.
  EXPECT_EQ(background(before, 1), QColor(189, 207, 239));
  EXPECT_EQ(background(after, 0), QColor(10, 20, 30));
  EXPECT_EQ(background(after, 1), QColor(255, 255, 255));  // automatic: the grid's own background
  QStringList shown;
  // Hidden columns are passed over, so the list is what the user sees from left to right; "TP" and
  // "Fehlgrund" each head two neighbouring columns.
  for (int c = 0; c < CMonthOvView::kColumnCount; ++c)
    if (!after.Grid()->isColumnHidden(c))
      shown << after.LayoutColumns()[size_t(c)].heading;
  EXPECT_EQ(shown, (QStringList{"Tag", "WT", "TP", "TP", "Beginn", ">2", "Ende", "!", "Soll", "Ist", "TSaldo", "Saldo",
                                "Abw", "Fehlgrund", "Fehlgrund"}));
  // The field code the save put into Field7 for "Soll" comes back as the column's code.
  EXPECT_EQ(after.LayoutColumns()[MCOL_TARGET].code, 7);
}
