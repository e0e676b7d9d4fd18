/*
 * Shows one person's day with its bookings, accounts and abnormalities, and adds, changes or
 * deletes single bookings. LoadPersonDay() is the centre: it takes person and day from the main
 * window, works out where the day starts and ends, reads the bookings into m_day and fills the
 * fields from the selected one. Commands change m_day.selected and m_day.newBooking, pass m_day to
 * the storing functions and then have the day loaded again. The grid shows bookings in pairs, so
 * index i stands in row i / 2, in the left half when i is even.
 */
#include "bookings/gui/BookingsPane.h"

#include "calc/CalcHelper.h"
#include "calc/RowValues.h"
#include "common/data/AccessRights.h"
#include "common/data/DbTable.h"
#include "common/data/LangText.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "common/format/StoredColor.h"
#include "common/gui/GridBase.h"
#include "common/gui/ImageButton.h"
#include "common/gui/RangeCalendar.h"
#include "common/gui/TimeEdit.h"
#include "common/gui/VirtualKey.h"
#include "personnel/gui/ChangeCommentDlg.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "shell/FrameAccess.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QFontMetrics>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kTemplate = 131;
// Clock states of a booking. The hidden status box holds them as entries 1 and 2;
// ShowSelectedBooking() and StoreBookings() translate between the two.
constexpr int kCome = 50;
constexpr int kGo = 51;
// Minutes of a day, used to express a start on the evening before as a negative time.
constexpr int kDay = 1440;
const QString kRightKey = QStringLiteral("MPK002");
const QString kHundredthsKey = QStringLiteral("Settings/EBE100");
// Indexed like m_abnormalities: 0 for an odd number of bookings, 1 for status mark '1', 2 for mark
// '3'. Changing the order here would label the counts wrongly.
const char* const kAbnormalityTexts[] = {"unger. Anz an Buchungen", "harte Kernzeitverletzung",
                                         "Außerhalb der Rahmenzeit"};

// Lookup() replaces the key in its argument by the text, so the same string is passed in and
// returned. The fallback is read as UTF-8 because it may hold umlauts.
QString Translated(const char* key, const char* fallback)
{
  QString text = QString::fromLatin1(key);
  CLangText texts;
  return texts.Lookup(text) ? text : QString::fromUtf8(fallback);
}

// The first entry of the lists stands for none; the others are names.
void FillNames(QComboBox* list, const QString& first, const char* table)
{
  list->clear();
  // Added before the table is touched, so entry 0 exists even if the table is missing or empty;
  // the code relies on it when it selects index 0.
  list->addItem(first);
  CDbTable rows;
  if (!theDatabase.DescribeTable(QString::fromLatin1(table))
      || !rows.Query(QStringLiteral("select Name from %1 order by rec_num").arg(QString::fromLatin1(table)), true))
    return;
  for (bool more = !rows.NotFound(); more; more = rows.Next())
    list->addItem(rows.GetField(QStringLiteral("Name")).trimmed());
}

// A name of a code table by code, or a column of the row; empty when none.
QString CodeTableField(const char* table, const QString& code, const char* column)
{
  // Table and column names go into the statement as they are and must be constants of the code;
  // the code value passes through SqlLiteral(). If a code occurs more than once, the row with the
  // lowest rec_num counts.
  CDbTable row;
  if (code.trimmed().isEmpty() || !theDatabase.DescribeTable(QString::fromLatin1(table))
      || !row.Query(QStringLiteral("select %1 from %2 where Code=%3 order by rec_num")
                        .arg(QString::fromLatin1(column), QString::fromLatin1(table), SqlLiteral(code.trimmed())),
                    true)
      || row.NotFound())
    return QString();
  return row.GetField(QString::fromLatin1(column)).trimmed();
}

QGroupBox* Group(const QString& title, QLayout* content)
{
  auto* box = new QGroupBox(title);
  box->setLayout(content);
  return box;
}
} // namespace

CBookingsPane::CBookingsPane(QWidget* parent)
    : CAppDialog(kTemplate, parent)
{
  setModal(false);
  // Read before the controls are built, because BuildControls() passes it to the time field and
  // the checkbox.
  m_bHundredths = ApplicationProfile()->value(kHundredthsKey, 0).toInt() != 0;
  BuildControls();
  MapCommand(IDC_BK_ADD, BN_CLICKED, [this] { OnAdd(); });
  MapCommand(IDC_BK_DELETE, BN_CLICKED, [this] { DeleteBooking(); });
  MapCommand(IDC_BK_COMMENT, BN_CLICKED, [this] { OnComment(); });
  MapCommand(IDC_BK_HUNDREDTHS, BN_CLICKED, [this] { OnHundredths(); });
  MapCommand(IDC_BK_FRAME_BEFORE, BN_CLICKED, [this] { SetFrameTimeCorrection(FrameEdge::Before); });
  MapCommand(IDC_BK_FRAME_AFTER, BN_CLICKED, [this] { SetFrameTimeCorrection(FrameEdge::After); });
  // A day chosen by mouse or keyboard alike.
  connect(m_pCalendar, &QCalendarWidget::selectionChanged, this, [this] { OnDateSelected(); });
}

void CBookingsPane::BuildControls()
{
  setWindowTitle(QStringLiteral("Buchungen "));
  m_pCalendar = AddControl(IDC_BK_CALENDAR, new QCalendarWidget);
  m_pCalendar->setGridVisible(false);
  m_pCalendar->setLocale(QLocale(QLocale::German, QLocale::Germany)); // whatever the desktop's language
  m_pCalendar->setFirstDayOfWeek(Qt::Monday);
  KeepToFieldYears(*m_pCalendar);
  m_pDayPlanCode = AddControl(IDC_BK_DAYPLAN_CODE, new QLabel(QStringLiteral("Tagesplan: ")));
  m_pDayPlanName = AddControl(IDC_BK_DAYPLAN_NAME, new QLabel);
  m_pBookings = AddControl(IDC_BK_BOOKINGS, new CGridBase);
  m_pAccounts = AddControl(IDC_BK_ACCOUNTS, new CGridBase);
  m_pAbnormalities = AddControl(IDC_BK_ABNORMALITIES, new CGridBase);

  m_pTime = AddControl(IDC_BK_TIME, new CTimeEdit);
  m_pTime->m_bDecimal = m_bHundredths;
  m_pFunction = AddControl(IDC_BK_FUNCTION, new QComboBox);
  m_pCost = AddControl(IDC_BK_COST, new QComboBox);
  m_pProject = AddControl(IDC_BK_PROJECT, new QComboBox);
  m_pTerminal = AddControl(IDC_BK_TERMINAL, new QLineEdit);
  m_pTerminal->setReadOnly(true);
  m_pServer = AddControl(IDC_BK_SERVER, new QLineEdit);
  m_pStatus = AddControl(IDC_BK_STATUS, new QComboBox);
  // The positions matter: 0 none, 1 coming, 2 going. StoreBookings() reads the index and not the
  // text.
  m_pStatus->addItems({QStringLiteral("ohne Status"), QStringLiteral("Kommen-Buchung"), QStringLiteral("Gehen-Buchung")});
  m_pStatus->setCurrentIndex(-1);
  m_pErrandEnd = AddControl(IDC_BK_ERRAND_END, new CTimeEdit);
  m_pOriginal = AddControl(IDC_BK_ORIGINAL, new QLineEdit);
  m_pOriginal->setReadOnly(true);
  m_pRounded = AddControl(IDC_BK_ROUNDED, new QLineEdit);
  m_pRounded->setReadOnly(true);
  // Same order as the tests in Choice(), which asks m_choices by position: 1 the day before, 2 the
  // same day, 3 the day after, and otherwise automatic.
  const std::pair<int, const char*> choices[] = {{IDC_BK_AUTO, "Auto"},
                                                 {IDC_BK_BEFORE_MIDNIGHT, "< 0:00"},
                                                 {IDC_BK_BEFORE_END, "< 24:00"},
                                                 {IDC_BK_AFTER_MIDNIGHT, "> 24:00"}};
  auto* choiceGroup = new QButtonGroup(this);
  auto* choiceRow = new QHBoxLayout;
  for (size_t i = 0; i < m_choices.size(); ++i) {
    m_choices[i] = AddControl(choices[i].first, new QRadioButton(QString::fromLatin1(choices[i].second)));
    choiceGroup->addButton(m_choices[i]);
    choiceRow->addWidget(m_choices[i]);
  }
  m_choices[0]->setChecked(true);
  m_pFrameBefore = AddControl(IDC_BK_FRAME_BEFORE, new QCheckBox(QStringLiteral("vor der Rahmenzeit")));
  m_pFrameAfter = AddControl(IDC_BK_FRAME_AFTER, new QCheckBox(QStringLiteral("nach der Rahmenzeit")));
  m_pHundredths = AddControl(IDC_BK_HUNDREDTHS, new QCheckBox(QStringLiteral("1/100")));
  m_pHundredths->setChecked(m_bHundredths);
  auto* comment = AddControl(IDC_BK_COMMENT, new CImageButton);
  comment->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  comment->setToolTip(QStringLiteral("Bemerkung"));
  m_pAdd = AddControl(IDC_BK_ADD, new CButtonAdd);
  m_pAdd->setText(QStringLiteral("&Hinzufügen"));
  m_pOk = AddControl(IDOK, new CButtonOk);
  m_pOk->setText(QStringLiteral("&Übernehmen"));
  m_pDelete = AddControl(IDC_BK_DELETE, new CButtonDelete);
  m_pDelete->setText(QStringLiteral("&Löschen"));
  auto* close = AddControl(IDCANCEL, new CButtonCancel);
  close->setText(QStringLiteral("&Beenden"));

  auto* left = new QVBoxLayout;
  left->addWidget(m_pCalendar);
  auto* planRow = new QHBoxLayout;
  planRow->addWidget(m_pDayPlanCode);
  planRow->addWidget(m_pDayPlanName, 1);
  left->addLayout(planRow);
  auto* bookingsBox = new QVBoxLayout;
  bookingsBox->addWidget(m_pBookings, 1);
  bookingsBox->addWidget(m_pAbnormalities);
  left->addWidget(Group(Translated("ID000079", "Buchungen"), bookingsBox), 1);

  auto* form = new QGridLayout;
  int row = 0;
  // Captures row by reference, so each call takes the next line of the form and the rows added by
  // hand below continue the count.
  const auto addField = [&](const QString& label, QWidget* field) {
    form->addWidget(new QLabel(label), row, 0);
    form->addWidget(field, row++, 1);
  };
  addField(Translated("ID000081", "Zeit") + QLatin1Char(':'), m_pTime);
  addField(Translated("ID000084", "Funktionscode :"), m_pFunction);
  addField(QStringLiteral("Kostenstelle:"), m_pCost);
  addField(QStringLiteral("Kostenträger:"), m_pProject);
  addField(Translated("ID000083", "Terminal") + QLatin1Char(':'), m_pTerminal);
  addField(QStringLiteral("Dienstgang-Ende:"), m_pErrandEnd);
  addField(QStringLiteral("Orginal-Buch.:"), m_pOriginal);
  addField(QStringLiteral("Gerund. Buch.:"), m_pRounded);
  form->addLayout(choiceRow, row++, 0, 1, 2);
  form->addWidget(m_pHundredths, row, 0);
  form->addWidget(comment, row++, 1, Qt::AlignRight);
  // Kept for the clock state of the selected booking; not shown.
  form->addWidget(m_pServer, row, 0);
  form->addWidget(m_pStatus, row++, 1);
  m_pServer->hide();
  m_pStatus->hide();

  auto* accountsBox = new QVBoxLayout;
  accountsBox->addWidget(m_pAccounts, 1);
  accountsBox->addWidget(m_pFrameBefore);
  accountsBox->addWidget(m_pFrameAfter);
  auto* right = new QVBoxLayout;
  right->addWidget(Group(Translated("ID000080", "Tageskonten"), accountsBox), 1);
  right->addLayout(form);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QWidget* button : {static_cast<QWidget*>(m_pAdd), static_cast<QWidget*>(m_pOk),
                          static_cast<QWidget*>(m_pDelete), static_cast<QWidget*>(close)})
    buttons->addWidget(button);

  auto* layout = new QGridLayout(this);
  layout->addLayout(left, 0, 0);
  layout->addLayout(right, 0, 1);
  layout->addLayout(buttons, 1, 0, 1, 2);
  SetUpGrids();
  resize(760, 620);
}

void CBookingsPane::SetUpGrids()
{
  // Row -1 addresses the header. Editing in the cells is switched off, as changes go through the
  // fields beside the grids.
  const auto setUp = [](CGridBase* grid, const std::vector<std::pair<QString, int>>& columns) {
    grid->SetColCount(static_cast<int>(columns.size()));
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int col = 0; col < static_cast<int>(columns.size()); ++col) {
      grid->SetCellText(col, -1, columns[col].first);
      grid->setColumnWidth(col, columns[col].second);
    }
  };
  // The widths of 40 suit a smaller font than this one: the account and the
  // value columns take at least what "Saldo" and a signed three-digit hour need.
  const QFontMetrics metrics = m_pAccounts->fontMetrics();
  const int padding = 2 * metrics.averageCharWidth();
  setUp(m_pAccounts, {{Translated("ID000086", "Konto"), std::max(40, metrics.horizontalAdvance("Saldo") + padding)},
                      {Translated("ID000057", "Bezeichner"), 165},
                      {Translated("ID000087", "Wert"), std::max(40, metrics.horizontalAdvance("+ 999:59") + padding)}});
  // Two equal halves of three columns: project colour, time, short name of the function.
  // FillBookingList() starts at column 0 or 3, and OnNotify() takes columns from 3 on for the
  // right half.
  setUp(m_pBookings, {{QStringLiteral("Kommen"), 15}, {QString(), 55}, {QString(), 25},
                      {QStringLiteral("Gehen"), 15}, {QString(), 55}, {QString(), 25}});
  // Each heading spans the three columns of its half.
  m_pBookings->JoinCells(0, -1, 2, -1);
  m_pBookings->JoinCells(3, -1, 5, -1);
  setUp(m_pAbnormalities, {{QStringLiteral("Abnormität"), 170}, {QStringLiteral("Anz."), 30}});
  m_pAbnormalities->setMaximumHeight(90);
}

void CBookingsPane::Create() { show(); }

// Anything below full access counts as read only.
bool CBookingsPane::ReadOnly() const { return AccessLevelOf(GetAccessRight(kRightKey)) != kFullAccess; }

void CBookingsPane::OnInitDialog()
{
  QString title = kRightKey;
  CLangText texts;
  if (texts.Lookup(title))
    setWindowTitle(title + QLatin1Char(' '));
  m_pFunction->clear();
  FillCodeLists();
  // Stays off until OnAnyCommand() or OnAdd() turns it on.
  m_pOk->EnableButton(false);
  if (ReadOnly()) {
    for (QWidget* control : {static_cast<QWidget*>(m_pAdd), static_cast<QWidget*>(m_pDelete),
                             static_cast<QWidget*>(m_pOk), static_cast<QWidget*>(m_pFrameBefore),
                             static_cast<QWidget*>(m_pFrameAfter)})
      control->setEnabled(false);
  }
  move(pos() + QPoint(0, 30));
  // After FillCodeLists(), since showing a booking selects its function, cost and project by name
  // in those lists.
  LoadPersonDay();
  EnableVisualStyle(false);
}

void CBookingsPane::FillCodeLists()
{
  FillNames(m_pFunction, Translated("ID000085", "<kein>"), "McDef");
  FillNames(m_pCost, QStringLiteral("<keine>"), "Cost");
  FillNames(m_pProject, QStringLiteral("<kein>"), "Projects");
}

int CBookingsPane::OnNotify(int code, NotifyRecord& record)
{
  if (code == NM_REFRESH_BOOKINGS) {
    LoadPersonDay();
    return 1;
  }
  if (code == NM_TIMEEDIT_KEY && (record.idFrom == IDC_BK_TIME || record.idFrom == IDC_BK_ERRAND_END)) {
    // The right is tested here because OnAdd() clears the fields even for a reader;
    // DeleteBooking() makes the test itself.
    if (record.code == VK_INSERT && !ReadOnly())
      OnAdd();
    else if (record.code == VK_DELETE)
      DeleteBooking();
    return 0;
  }
  if (code == NM_GRID_LCLICKED && record.idFrom == IDC_BK_BOOKINGS) {
    // Columns arrive counted from 1. A click with value[0] = 5 in row 2 is column 4, so the right
    // half, and gives booking 2 * 2 + 1 = 5.
    m_nSelectedHalf = record.value[0] - 1 >= 3 ? 1 : 0;
    m_day.newBooking = false;
    // The index can lie past the end: with three bookings, the empty right half of row 1 gives 3.
    // ShowSelectedBooking() tests for that and leaves the fields alone.
    m_day.selected = 2 * record.value[1] + m_nSelectedHalf;
    ShowSelectedBooking();
    return 1;
  }
  // The remaining grid notices are answered as handled and do not reach the base class.
  return code >= NM_GRID_ROWCHANGED && code <= 9500 ? 1 : CAppDialog::OnNotify(code, record);
}

void CBookingsPane::OnAnyCommand()
{
  // Any command in the window counts as a possible change, but a reader never gets the button.
  if (!ReadOnly())
    m_pOk->EnableButton(true);
}

void CBookingsPane::OnCancel()
{
  CAppDialog::OnCancel();
  NotifyRecord record;
  SendNotify(this, kBookingsClosedCode, record);
}

// ---- loading

void CBookingsPane::LoadPersonDay()
{
  IMainFrame* frame = TheMainFrame();
  if (!frame)
    return;
  m_strDate = frame->CurrentDay();
  // Cleared here because FillBookingList() counts marked bookings up from what it finds.
  m_abnormalities = {};
  QString title = windowTitle();
  // Drops the name added by the load before. "Buchungen - X" has its dash at 10, so 9 characters
  // stay; on the first load "Buchungen " has no dash and loses just its trailing space. Both give
  // "Buchungen".
  const qsizetype dash = title.indexOf(QLatin1Char('-'));
  title = dash >= 0 ? title.left(std::max<qsizetype>(dash - 1, 0)) : title.chopped(1);
  setWindowTitle(title + QStringLiteral(" - ") + frame->CurrentPersonName());

  // By the selector's number, never by the name: two persons may share one.
  CDbTable person;
  const QString number = frame->CurrentPersonNumber();
  // The number is joined to the statement as text, so anything that is not a plain integer is
  // turned away before the query.
  if (!IsPlainInteger(number)
      || !person.Query(QStringLiteral("select FileNr, Time1 from persstam where FileNr=") + number, true)
      || person.NotFound()) {
    // The list stays, but nothing is stored for the person shown before.
    m_strPerson.clear();
    return;
  }
  m_strPerson = person.GetField(QStringLiteral("FileNr")).trimmed();
  m_strStandardGroup = person.GetField(QStringLiteral("Time1")).trimmed();

  // Both values mean "not known yet". FillAccounts() puts in the stored bounds if there are any,
  // and the day plan further down fills whatever is still below 1.
  m_nDayStart = 0;
  m_nDayEnd = -1;
  FillAccounts();
  // The resolver has to be loaded for this person and day before the two calls of
  // ResolveDayProgram() below.
  m_resolver.Load(m_strPerson, m_strStandardGroup, m_strDate);
  m_nDayProgram = ResolveDayProgram(m_strDate);
  CDbTable plan;
  QString planName;
  if (plan.Query(QStringLiteral("select * from DayProg where Code=%1").arg(m_nDayProgram), true) && !plan.NotFound()) {
    planName = plan.GetField(QStringLiteral("Name")).trimmed();
    if (m_nDayEnd < 1)
      m_nDayEnd = SignedFieldMinutes(plan, QStringLiteral("DayEnd"));
    if (m_nDayStart < 1) {
      // A positive start lies on the evening before. 1200, that is 20:00, becomes 1200 - 1440 =
      // -240, four hours before midnight of the shown day.
      m_nDayStart = SignedFieldMinutes(plan, QStringLiteral("DayStart"));
      if (m_nDayStart > 0)
        m_nDayStart -= kDay;
    }
  }
  // The start of the following day's plan is needed as a substitute end: FillBookingList() uses it
  // when this day's end is 0. It stays 0 when that plan is not found.
  QString next = m_strDate;
  NextDay(next);
  m_nNextDayStart = 0;
  if (plan.Query(QStringLiteral("select DayStart from DayProg where Code=%1").arg(ResolveDayProgram(next)), true)
      && !plan.NotFound())
    m_nNextDayStart = SignedFieldMinutes(plan, QStringLiteral("DayStart"));

  // Comes after the bounds are settled, since they decide which bookings are read; the selected
  // booking can be shown only once m_day is filled.
  FillBookingList();
  ShowSelectedBooking();
  m_pDayPlanCode->setText(Translated("MPG001", "Tagesplan") + QStringLiteral(": ") + QString::number(m_nDayProgram));
  m_pDayPlanName->setText(planName);
  update();
}

int CBookingsPane::ResolveDayProgram(const QString& date) { return m_resolver.Resolve(date); }

void CBookingsPane::FillBookingList()
{
  // Both grids start without rows and no row count is set later. The loops rely on SetCellText()
  // to create the row it writes to, as item() is used without a test right after it.
  m_pBookings->setRowCount(0);
  m_pAbnormalities->setRowCount(0);
  {
    // Setting the date would otherwise emit selectionChanged, and OnDateSelected() would load the
    // day again from within this load.
    const QSignalBlocker shown(m_pCalendar);
    m_pCalendar->setSelectedDate(StoredToQDate(m_strDate));
  }
  if (m_nDayEnd == 0)
    m_nDayEnd = m_nNextDayStart;
  CCalcHelper helper;
  // Emptied first so that bookings of the day shown before cannot remain among the new ones.
  m_day.bookings.clear();
  helper.ReadDayBookings(m_strDate, m_strPerson, m_nDayStart, 0, m_nDayEnd, m_day.bookings);
  const int count = static_cast<int>(m_day.bookings.size());
  // Bookings are read as pairs, so an odd number means that one half is missing. This is noted
  // once per day, unlike the two marks counted below.
  if (count % 2 == 1)
    m_abnormalities[0] = 1;
  const QPixmap warning = style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(12, 12);
  for (int i = 0; i < count; ++i) {
    const BookingItem& item = m_day.bookings[i];
    // Booking 3, for example, lands in row 1 and starts at column 3.
    const int row = i / 2;
    const int col = i % 2 == 0 ? 0 : 3;
    // A negative clock state marks an entry without a booking of its own: it keeps its place in
    // the pairing but shows no time.
    const bool placeholder = item.clockState < 0;
    m_pBookings->SetCellText(col, row, QString());
    const QString color = CodeTableField("Projects", item.project, "Color");
    // A project without a colour, or no project at all, gives white.
    if (QTableWidgetItem* cell = m_pBookings->item(row, col))
      cell->setBackground(color.isEmpty() ? QColor(Qt::white) : ColorFromStored(color.toInt()));
    m_pBookings->SetCellText(col + 1, row, placeholder ? QString() : FormatTimeMinutes(item.time, false, m_bHundredths));
    m_pBookings->item(row, col + 1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Only the first character of the status is looked at; a null character stands for an empty
    // status and matches neither mark.
    const QChar mark = item.status.trimmed().isEmpty() ? QChar() : item.status.trimmed().at(0);
    const bool marked = mark == QLatin1Char('1') || mark == QLatin1Char('3');
    if (marked)
      ++m_abnormalities[mark == QLatin1Char('1') ? 1 : 2];
    m_pBookings->SetCellImage(col + 1, row, marked ? warning : QPixmap());
    // The note keeps the terminal's time visible when the booking's time now differs from it.
    if (item.GtTn != 0 && item.time != item.terminalTime)
      m_pBookings->SetCellNote(col + 1, row,
                               QStringLiteral("Original %1").arg(FormatTimeMinutes(item.terminalTime, false, m_bHundredths)));
    m_pBookings->SetCellText(col + 2, row,
                             item.functionCode == 0 ? QString()
                                                    : CodeTableField("McDef", QString::number(item.functionCode), "Short"));
  }
  // The open right half of the last row gets empty cells. With three bookings that is row 3 / 2 =
  // 1.
  if (count % 2 == 1)
    for (int col = 3; col < 6; ++col)
      m_pBookings->SetCellText(col, count / 2, QString());
  int row = 0;
  for (size_t i = 0; i < m_abnormalities.size(); ++i) {
    if (m_abnormalities[i] == 0)
      continue;
    m_pAbnormalities->SetCellText(0, row, QString::fromUtf8(kAbnormalityTexts[i]));
    m_pAbnormalities->SetCellText(1, row++, QString::asprintf("%d", m_abnormalities[i]));
  }
  m_nSelectedHalf = 0;
  // The first booking is selected after each load, or -1 when there is none. ReloadAfterRefusal()
  // sets its own selection afterwards.
  m_day.selected = count > 0 ? 0 : -1;
  m_pBookings->setCurrentCell(0, 0);
}

void CBookingsPane::SelectListEntry(QComboBox* list, const QString& name)
{
  // Entry 0 covers an empty name, a name not in the list (findText() gives -1) and the "none"
  // entry itself.
  const int index = name.isEmpty() ? -1 : list->findText(name);
  list->setCurrentIndex(index > 0 ? index : 0);
}

void CBookingsPane::ShowSelectedBooking()
{
  // Keeps the two time fields from signalling a change while code fills them, as typing would.
  const QSignalBlocker quietTime(m_pTime);
  const QSignalBlocker quietErrand(m_pErrandEnd);
  if (m_day.bookings.empty()) {
    m_pTime->setText(QString());
    m_pFunction->setCurrentIndex(0);
    m_pCost->setCurrentIndex(0);
    m_pProject->setCurrentIndex(0);
    m_pTerminal->clear();
    m_pServer->clear();
    return;
  }
  // An index outside the bookings, such as a click on an empty half, leaves the fields as they
  // are. A placeholder does the same a few lines below.
  if (m_day.selected < 0 || m_day.selected >= static_cast<int>(m_day.bookings.size()))
    return;
  const BookingItem& item = m_day.bookings[m_day.selected];
  if (item.clockState < 0)
    return;
  m_pTime->setText(FormatTimeMinutes(item.time, false, m_bHundredths));
  m_pOriginal->setText(FormatTimeMinutes(item.terminalTime, false, m_bHundredths));
  m_pRounded->setText(FormatTimeMinutes(item.roundedTime, false, m_bHundredths));
  // Formatted without the hundredths setting, unlike the three times above, because the decimal
  // flag is set for the time field alone. Zero or less means no end and leaves the field empty.
  m_pErrandEnd->setText(item.diff > 0 ? FormatTimeMinutes(item.diff, false) : QString());
  m_pTerminal->setText(QString::number(item.GtTn));
  m_pServer->setText(QString::number(item.GsTn));
  // 50 selects entry 1 and 51 entry 2; any other state is used as the index itself, so 0 selects
  // "ohne Status".
  m_pStatus->setCurrentIndex(item.clockState == kCome ? 1 : item.clockState == kGo ? 2 : item.clockState);
  // The lists hold names and no codes, so each code is first turned into its name and then
  // searched for.
  SelectListEntry(m_pFunction, CodeTableField("McDef", QString::number(item.functionCode), "Name"));
  SelectListEntry(m_pCost, CodeTableField("Cost", item.costText, "Name"));
  SelectListEntry(m_pProject, CodeTableField("Projects", item.project, "Name"));
}

void CBookingsPane::FillAccounts()
{
  // Besides the account list, this reading supplies the bounds of the day, which is why
  // LoadPersonDay() calls it before it looks at the day plan.
  const DayAccounts accounts = ReadDayAccounts(m_strPerson, m_strDate);
  m_pFrameBefore->setChecked(accounts.beforeFrame);
  m_pFrameAfter->setChecked(accounts.afterFrame);
  // The day begins where the previous one ended, so the two join without a gap or an overlap.
  if (accounts.hasPreviousDay)
    m_nDayStart = accounts.previousDayEnd;
  if (accounts.hasDay)
    m_nDayEnd = accounts.dayEnd;
  m_pAccounts->setRowCount(0);
  for (int row = 0; row < static_cast<int>(accounts.lines.size()); ++row) {
    const AccountLine& line = accounts.lines[row];
    m_pAccounts->SetCellText(0, row, line.account);
    m_pAccounts->SetCellText(1, row, line.name);
    m_pAccounts->SetCellText(2, row, line.value);
    m_pAccounts->item(row, 2)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  m_pAccounts->RedrawAll();
}

// ---- commands

void CBookingsPane::OnAdd()
{
  {
    const QSignalBlocker quiet(m_pTime);
    m_pTime->setText(QString());
  }
  m_pTerminal->clear();
  m_pServer->clear();
  m_pFunction->setCurrentIndex(0);
  m_pCost->setCurrentIndex(0);
  m_pProject->setCurrentIndex(0);
  m_pStatus->setCurrentIndex(0);  // the mark of the booking shown before is not this one's
  m_pBookings->setCurrentCell(-1, -1);
  // Without a selection DeleteBooking() returns at once, so the booking shown before cannot be
  // deleted while a new one is being typed.
  m_day.selected = -1;
  m_choices[0]->setChecked(true);
  // Tells StoreBooking() to add. The flag stays set after a failed attempt, so the user can
  // correct the entry and press OK again; a click on a booking clears it.
  m_day.newBooking = true;
  if (!ReadOnly())
    m_pOk->EnableButton(true);
  m_pTime->setFocus();
}

DayChoice CBookingsPane::Choice() const
{
  if (m_choices[1]->isChecked())
    return DayChoice::DayBefore;
  if (m_choices[2]->isChecked())
    return DayChoice::SameDay;
  if (m_choices[3]->isChecked())
    return DayChoice::DayAfter;
  return DayChoice::Auto;
}

QString CBookingsPane::ListChoice(const QComboBox* list) const
{
  // Entry 0 is the "none" entry; its display text must not be stored as a name, so it becomes an
  // empty string.
  return list->currentIndex() > 0 ? list->currentText() : QString();
}

void CBookingsPane::ShowFailure(const BookingResult& result)
{
  const QString message = BookingOutcomeMessage(result.outcome);
  if (!message.isEmpty())
    ShowMessage(message, MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
  // Writing and recalculating are separate steps: a booking can be stored although the
  // recalculation failed, and this second message reports that case.
  const bool written = result.outcome == BookingOutcome::Added || result.outcome == BookingOutcome::Changed
                       || result.outcome == BookingOutcome::Deleted;
  if (written && !result.recalculated)
    ShowMessage(QString::fromUtf8(kRecalculationFailedText), MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
}

// The views follow, the window comes to the top and shows the stored data
// (the main window's notice reloads it while it is open).
void CBookingsPane::AfterWrite()
{
  IMainFrame* frame = TheMainFrame();
  if (frame)
    frame->NotifyPersonChanged();
  raise();
  // Without a main window nobody sends the notice that reloads the day, and a hidden pane is
  // reloaded here as well.
  if (!frame || !isVisible())
    LoadPersonDay();
}

// Returns 0 for an added and 1 for a changed booking. -1 makes OnOK() report a faulty entry; -2 is
// a refusal or failure for which it adds no message.
int CBookingsPane::StoreBookings()
{
  // A field without digits must not pass as 0:00, which is a valid time, so digits are looked for
  // before the value is read.
  const bool typed = m_pTime->text().contains(QRegularExpression(QStringLiteral("[0-9]")));
  const int minutes = typed ? m_pTime->GetMinutes() : -1;
  if (minutes < 0) {
    m_pTime->setFocus();
    return -1;
  }
  BookingEdit edit;
  edit.person = m_strPerson;
  edit.displayedDate = m_strDate;
  // The chosen radio button and the bounds of the day decide the calendar date, which can differ
  // from the displayed one; an empty date means the time fits no day.
  edit.date = BookingDate(Choice(), minutes, m_nDayStart, m_nDayEnd, m_strDate);
  if (edit.date.isEmpty()) {
    ShowMessage(QStringLiteral("Zeitfehler ! Buchung kann nicht diesem Tag zugeordnet werden."));
    return -1;
  }
  edit.time = minutes;
  const bool errandTyped = m_pErrandEnd->text().contains(QRegularExpression(QStringLiteral("[0-9]")));
  // An empty field and a zero both become -1, meaning no end.
  edit.errandEnd = errandTyped && m_pErrandEnd->GetMinutes() > 0 ? m_pErrandEnd->GetMinutes() : -1;
  // Turns the list position back into the clock state; "ohne Status" and no selection both give 0.
  edit.clockState = m_pStatus->currentIndex() == 1 ? kCome : m_pStatus->currentIndex() == 2 ? kGo : 0;
  edit.codeName = ListChoice(m_pFunction);
  edit.costName = ListChoice(m_pCost);
  edit.projectName = ListChoice(m_pProject);

  const BookingResult result = StoreBooking(edit, m_day);
  ShowFailure(result);
  switch (result.outcome) {
  case BookingOutcome::Added:
  case BookingOutcome::Changed:
    AfterWrite();
    return result.outcome == BookingOutcome::Added ? 0 : 1;
  // The booking is no longer there as it was read, so m_day is out of date and has to be loaded
  // again before another attempt.
  case BookingOutcome::RowGone:
    ReloadAfterRefusal();
    return -2;
  case BookingOutcome::NoTable:
    return -1;
  default:
    return -2;
  }
}

void CBookingsPane::OnOK()
{
  if (ReadOnly())
    return;
  const int result = StoreBookings();
  if (result == -1) {
    ShowMessage(QStringLiteral("Fehlerhafte Eingabe"), MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
  } else if (result >= 0) {
    // After success the entry is finished: the next OK would change the selected booking and not
    // add a second one.
    m_day.newBooking = false;
    m_pOk->EnableButton(false);
  }
  // Reset after each attempt, failed ones too, so a special day choice never carries over to the
  // next booking.
  m_choices[0]->setChecked(true);
}

void CBookingsPane::DeleteBooking()
{
  if (ReadOnly() || m_day.selected < 0)
    return;
  if (ShowMessage(QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"), MB_YESNO | MB_ICONQUESTION,
                  QStringLiteral("Löschen"))
      != IDYES)
    return;
  // The leading :: names the free function. Without it the method itself would be found, since a
  // member of that name hides the outer one.
  const BookingResult result = ::DeleteBooking(m_strPerson, m_strDate, m_day);
  if (result.outcome == BookingOutcome::Nothing)
    return;
  ShowFailure(result);
  if (result.outcome == BookingOutcome::Deleted)
    AfterWrite();
  else if (result.outcome == BookingOutcome::RowGone)
    ReloadAfterRefusal();
}

// A write refused because another workstation changed the booking shows
// the day as stored, with that booking selected while it is still there,
// and the views beside it show it too.
void CBookingsPane::ReloadAfterRefusal()
{
  // The record number is noted before the load replaces m_day.bookings; the index alone could
  // point to another booking afterwards. It is -1 when nothing was selected, and then the search
  // below does not run.
  const bool listed = m_day.selected >= 0 && m_day.selected < static_cast<int>(m_day.bookings.size());
  const int recNo = listed ? m_day.bookings[m_day.selected].recNo : -1;
  LoadPersonDay();
  // The month overview and the day pane beside it show the stored day too.
  if (IMainFrame* frame = TheMainFrame()) {
    frame->SendRefresh(REFRESH_MONTH_OVERVIEW, true);
    frame->SendRefresh(REFRESH_DAY_PANE, true);
  }
  for (int i = 0; recNo >= 0 && i < static_cast<int>(m_day.bookings.size()); ++i) {
    if (m_day.bookings[i].recNo != recNo)
      continue;
    // Sets the three parts of the selection together: index, half and grid cell. Index 3 becomes
    // row 1, right half, column 4, the time cell of that half.
    m_day.selected = i;
    m_nSelectedHalf = i % 2;
    m_pBookings->setCurrentCell(i / 2, m_nSelectedHalf == 0 ? 1 : 4);
    ShowSelectedBooking();
    return;
  }
}

void CBookingsPane::SetFrameTimeCorrection(FrameEdge edge)
{
  if (ReadOnly() || m_strPerson.isEmpty())
    return;
  // The click has already switched the box, so its state is the wanted new setting and not the
  // stored one.
  const QCheckBox* box = edge == FrameEdge::Before ? m_pFrameBefore : m_pFrameAfter;
  const BookingResult result = StoreFrameTimeCorrection(m_strPerson, m_strDate, edge, box->isChecked());
  ShowFailure(result);
  IMainFrame* frame = TheMainFrame();
  if (frame)
    frame->RefreshViews();
  // If the change was not stored, loading sets the box back to the stored state.
  if (!frame || result.outcome != BookingOutcome::Changed)
    LoadPersonDay();
}

void CBookingsPane::OnDateSelected()
{
  IMainFrame* frame = TheMainFrame();
  const QString date = m_pCalendar->selectedDate().toString(QStringLiteral("yyyyMMdd"));
  // The main window's day is changed before loading, because LoadPersonDay() reads the day from
  // there and not from the calendar.
  if (frame && date != frame->CurrentDay()) {
    frame->SetCurrentDay(date);
    // The day pane follows, as the main window's calendar does.
    frame->SendRefresh(REFRESH_DAY_PANE, true);
  }
  LoadPersonDay();
}

void CBookingsPane::OnHundredths()
{
  m_bHundredths = m_pHundredths->isChecked();
  ApplicationProfile()->setValue(kHundredthsKey, m_bHundredths ? 1 : 0);
  // The field has to know the notation before the load fills it, or the new text and the way it is
  // read back would not match.
  m_pTime->m_bDecimal = m_bHundredths;
  LoadPersonDay();
}

void CBookingsPane::OnComment()
{
  CChangeCommentDlg dialog(this);
  dialog.SetPerson(m_strPerson);
  dialog.SetDate(m_strDate);
  dialog.DoModal();
}
