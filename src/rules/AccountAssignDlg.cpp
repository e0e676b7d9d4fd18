/*
 * Lays out five account windows as time, number and event fields and moves their values between
 * these fields and the block behind m_pBlock. That pointer has to be set before the dialog is
 * initialised; while it is null, the fields get no values and applying just closes the dialog.
 * ShowValues and StoreValues mirror each other, so a change to the format in one needs the same
 * change in the other. StoreValues fills a block of its own and copies it over only after the
 * times of all windows have been accepted.
 */
#include "rules/AccountAssignDlg.h"

#include "common/data/LangText.h"
#include "common/gui/SeparatorStatic.h"
#include "platform/MessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 125;
// Characters per number in a window's account text: four accounts and the factor make 25.
constexpr int kFieldWidth = 5;
constexpr int kAccountMaximum = 50;
constexpr int kFactorMaximum = 99999;
// Index of the factor in a window's number fields, and so also the count of the real accounts
// before it.
constexpr int kFactorField = 4;
constexpr int kFirstSeparatorId = 1239;
} // namespace

int WindowFromId(int r) { return 1145 + r; }
int WindowToId(int r) { return 1229 + r; }
int WindowThresholdId(int r) { return 1234 + r; }
// Lower limit and cap alternate: window 0 has 1244 and 1245, window 1 has 1246 and 1247.
int WindowLowerId(int r) { return 1244 + 2 * r; }
int WindowCapId(int r) { return 1245 + 2 * r; }
// Five ids per window, up to 1095 + 5 * 4 + 4 = 1119. The event ids begin right behind at 1120, so
// a sixth field per window would collide with them.
int WindowAccountId(int r, int k) { return 1095 + 5 * r + k; }
int WindowEventId(int r, bool upper) { return 1120 + 2 * r + (upper ? 0 : 1); }

CAccountAssignDlg::CAccountAssignDlg(QWidget* parent)
    : CAppDialog(kTemplate, parent)
{
  setWindowTitle(QStringLiteral("Kontenzuordnung"));
  BuildControls();
}

// Each window takes two lines: ">" with "Min", the factor and the upper
// event, "<" with "Max" and the lower event.
void CAccountAssignDlg::BuildControls()
{
  // The accounts stand in two grid columns side by side, so the event column starts two further
  // on.
  enum Column { kFrom, kTo, kArrow, kThreshold, kLimitLabel, kLimit, kAccounts, kEvent = kAccounts + 2, kFactor, kLine };
  auto* grid = new QGridLayout;
  const struct {
    const char* text;
    int line;
    int column;
    int span;
  } headings[] = {{"Von", 0, kFrom, 1},         {"Bis", 0, kTo, 1},        {"Schwellwert", 0, kThreshold, 1},
                  {"Konten", 0, kAccounts, 2}, {"Zeit", 1, kAccounts, 2}, {"Ereignis", 1, kEvent, 1},
                  {"Faktor [%]", 1, kFactor, 1}};
  for (const auto& h : headings)
    grid->addWidget(new QLabel(QString::fromUtf8(h.text)), h.line, h.column, 1, h.span);
  for (int r = 0; r < 5; ++r) {
    WindowRow& row = m_rows[r];
    const int upper = 2 + 3 * r;
    const int lower = upper + 1;
    grid->addWidget(AddControl(WindowFromId(r), &row.from), upper, kFrom);
    grid->addWidget(AddControl(WindowToId(r), &row.to), upper, kTo);
    grid->addWidget(new QLabel(QStringLiteral("-->")), upper, kArrow);
    grid->addWidget(AddControl(WindowThresholdId(r), &row.threshold), upper, kThreshold);
    grid->addWidget(new QLabel(QStringLiteral("Min")), upper, kLimitLabel);
    grid->addWidget(AddControl(WindowLowerId(r), &row.lower), upper, kLimit);
    grid->addWidget(new QLabel(QStringLiteral("Max")), lower, kLimitLabel);
    grid->addWidget(AddControl(WindowCapId(r), &row.cap), lower, kLimit);
    for (int k = 0; k < kFactorField; ++k) {
      row.accounts[k].m_nMaximum = kAccountMaximum;
      // Fields 0 and 1 go on the upper line, 2 and 3 on the lower: k = 3 lands in the second
      // account column below.
      grid->addWidget(AddControl(WindowAccountId(r, k), &row.accounts[k]), k < 2 ? upper : lower, kAccounts + k % 2);
    }
    row.accounts[kFactorField].m_nMaximum = kFactorMaximum;
    grid->addWidget(AddControl(WindowAccountId(r, kFactorField), &row.accounts[kFactorField]), upper, kFactor);
    grid->addWidget(AddControl(WindowEventId(r, true), &row.events[0]), upper, kEvent);
    grid->addWidget(AddControl(WindowEventId(r, false), &row.events[1]), lower, kEvent);
    grid->addWidget(new QLabel(QStringLiteral(">")), upper, kLine);
    grid->addWidget(new QLabel(QStringLiteral("<")), lower, kLine);
    // The last window has nothing below it to be separated from.
    if (r < 4)
      grid->addWidget(AddControl(kFirstSeparatorId + r, new CSeparatorStatic), lower + 1, kFrom, 1, kLine + 1);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  m_btnOk.setText(QStringLiteral("&Übernehmen"));
  m_btnCancel.setText(QStringLiteral("&Abbrechen"));
  buttons->addWidget(AddControl(IDOK, &m_btnOk));
  buttons->addWidget(AddControl(IDCANCEL, &m_btnCancel));
  layout->addLayout(buttons);
}

void CAccountAssignDlg::OnInitDialog()
{
  QString caption = QStringLiteral("ID000193");
  // The caption goes in as the text's id and comes back as the text itself. If the lookup fails,
  // the title set in the constructor stays.
  if (CLangText().Lookup(caption))
    setWindowTitle(caption + QLatin1Char(' '));
  if (m_pBlock)
    ShowValues();
}

void CAccountAssignDlg::OnOK()
{
  if (m_pBlock && !StoreValues())
    return;
  EndDialog(IDOK);
}

void CAccountAssignDlg::ShowValues()
{
  for (int r = 0; r < 5; ++r) {
    const CAccountWindowEntry& window = m_pBlock->windows[r];
    WindowRow& row = m_rows[r];
    // Field k reads its five characters from position 5 * k, field 2 thus 10 to 14. An empty text
    // leaves the number fields untouched.
    for (int k = 0; k < 5 && !window.accounts.isEmpty(); ++k)
      row.accounts[k].SetNumberText(window.accounts.mid(kFieldWidth * k, kFieldWidth));
    row.from.SetMinutes(window.from);
    row.to.SetMinutes(window.to);
    // These three are texts in the block; an empty or unreadable one counts as 0 minutes.
    row.threshold.SetMinutes(window.threshold.trimmed().toInt());
    row.lower.SetMinutes(window.lower.trimmed().toInt());
    row.cap.SetMinutes(window.cap.trimmed().toInt());
    // events[0] is line ">" (event 2r), events[1] line "<".
    for (int e = 0; e < 2; ++e)
      row.events[e].SetNumberText(m_pBlock->events[2 * r + e]);
  }
}

bool CAccountAssignDlg::StoreValues()
{
  CAccountWindowBlock block;
  for (int r = 0; r < 5; ++r) {
    WindowRow& row = m_rows[r];
    // A negative count is how a field reports a time it cannot read. A time before midnight must
    // therefore not come back as a negative number here, and gets its sign only below.
    for (CTimeEdit* edit : std::initializer_list<CTimeEdit*>{&row.from, &row.to, &row.threshold, &row.lower, &row.cap})
      if (edit->GetMinutes() < 0) {
        ShowMessage(QStringLiteral("Fehlerhafte Eingabe !"), MB_OK | MB_ICONSTOP, QStringLiteral("Warnung"));
        edit->setFocus();
        return false;
      }
    CAccountWindowEntry& window = block.windows[r];
    // Joined without separators, in the order in which ShowValues cuts them. Each text has to fill
    // its five characters, or the fields behind it would be read from the wrong place.
    for (const CNumberEdit& field : row.accounts)
      window.accounts += field.GetText();
    // A time before midnight comes as its stored form; the block holds minutes with sign.
    window.from = SignedTimeFromStored(row.from.GetMinutes());
    window.to = SignedTimeFromStored(row.to.GetMinutes());
    window.threshold = QString::number(row.threshold.GetMinutes());
    window.lower = QString::number(row.lower.GetMinutes());
    window.cap = QString::number(row.cap.GetMinutes());
    // The same index as in ShowValues: window 3 fills events 6 and 7.
    for (int e = 0; e < 2; ++e)
      block.events[2 * r + e] = row.events[e].GetText();
  }
  *m_pBlock = block;
  return true;
}
