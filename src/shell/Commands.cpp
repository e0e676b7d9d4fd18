/*
 * Fixed tables that describe the program's commands, joined by the command number: the menu point,
 * the right it asks for, the window it opens and the key of its translated text. For example,
 * 32798 is "Buchungen" in the menu, asks MPK002 with NotNone, opens CBookingsPane modeless and
 * takes its text from key MPK002. The tables are independent, so a command may be in some and
 * absent from others, and a lookup without a row gives null or an empty string. A new command
 * therefore needs a row in each table that should know it. Only GetMenuPointText reads data from
 * outside, through the table its caller hands in.
 */
#include "shell/Commands.h"

#include "common/data/AccessRights.h"

#include "common/data/DbTable.h"
#include "common/data/Globals.h"

#include <algorithm>

namespace {
// Scans from the front and returns the first match, so a second row with the same id would never
// be found. The pointer leads into the vector itself: pass only tables that outlive the call and
// do not change, as the static ones below do.
template <class T>
const T* FindById(const std::vector<T>& table, int id)
{
  const auto it = std::find_if(table.begin(), table.end(), [id](const T& entry) { return entry.id == id; });
  return it == table.end() ? nullptr : &*it;
}
} // namespace

// The order counts: TopMenuKey finds a menu's key by its position in this list, so a menu added or
// moved here needs the same change there.
const std::vector<const char*>& TopMenus()
{
  static const std::vector<const char*> menus{"&Datei",    "Aus&wertungen", "Bearbeiten", "Ko&mmunikation", "&Personal",
                                              "Pro&gramm", "Extras",        "Ansicht",    "&?"};
  return menus;
}

// Each row holds the command, the path of its menu and the text. A bar in the path separates a
// submenu from its parent, and the first part is spelled as in TopMenus, ampersand included; a tab
// in the text sets off the shortcut. The text does not identify a command: "Importiere
// Buchungsdateien" stands for both 32894 and 32849.
const std::vector<MenuEntry>& MenuEntries()
{
  static const std::vector<MenuEntry> entries{
    {32820, "&Datei", "Berechnung"},
    {32843, "&Datei|Datenbank", "Überprüfung"},
    {32887, "&Datei|Datenbank", "Fehlbuchungsspeicher"},
    {32860, "&Datei|Datenbank", "SQL-Fehlermeldung"},
    {57606, "&Datei", "Drucker einstellen ..."},
    {57607, "&Datei", "Drucken\tCtrl+P"},
    {32894, "&Datei|Service", "Importiere Buchungsdateien"},
    {32876, "&Datei|Service", "Sommer-/Winterzeitanpassung"},
    {32784, "&Datei|Service", "SQL-Command"},
    {32826, "&Datei|Service", "Neuaufbau Konten"},
    {32901, "&Datei|Service", "Neuaufbau Saldo"},
    {57665, "&Datei", "&Beenden\tAlt+F4"},
    {65532, "Aus&wertungen", "Übersicht Vormonat"},
    {32895, "Aus&wertungen", "&Urlaubsübersicht"},
    {32780, "Aus&wertungen", "Arbeitszeitübersicht"},
    {32776, "Aus&wertungen|Statistik", "Abwesenheiten"},
    {32795, "Aus&wertungen|Statistik", "Urlaub"},
    {32790, "Aus&wertungen|Statistik", "Krankheit"},
    {32803, "Aus&wertungen|Statistik", "Überstundenentwicklung"},
    {32801, "Aus&wertungen|Statistik", "Übertunden pro Monat"},
    {32880, "Aus&wertungen|Statistik", "Statistikgenerator"},
    {32800, "Aus&wertungen", "&Monatsübersicht"},
    {32891, "Aus&wertungen", "&Fehlzeitübersicht"},
    {32847, "Aus&wertungen", "Zutritt"},
    {32882, "Aus&wertungen", "Abnormitäten"},
    {32811, "Aus&wertungen", "SQL-Liste"},
    {32798, "Bearbeiten", "Buchungen"},
    {32836, "Bearbeiten", "Konten"},
    {32840, "Bearbeiten", "Gruppenbuchungen"},
    {32817, "Bearbeiten", "&Kontenumbuchung"},
    {32830, "Bearbeiten", "Fehlzeiten"},
    {32844, "Bearbeiten", "Korrekturanträge"},
    {32799, "Ko&mmunikation", "Senden/Empfangen"},
    {32838, "Ko&mmunikation", "&Zeitaufträge"},
    {32889, "Ko&mmunikation", "&Logbuch"},
    {32849, "Ko&mmunikation", "Importiere Buchungsdateien"},
    {32796, "&Personal", "Stammsätze"},
    {32804, "&Personal", "&Übersicht"},
    {32781, "&Personal|Vertreter", "Mitarbeiter"},
    {32846, "&Personal|Vertreter", "Antragsgenehmiger"},
    {32858, "&Personal", "Importiere Personaldaten"},
    {32787, "Pro&gramm", "&Tagesplan"},
    {32805, "Pro&gramm", "&Schichtplan"},
    {32786, "Pro&gramm", "&Periodenplan"},
    {32834, "Pro&gramm", "&Zeitgruppen"},
    {32789, "Pro&gramm", "Pause&nplan"},
    {32839, "Pro&gramm", "&Rundungsplan"},
    {32791, "Pro&gramm|Kontendefinition", "&Zeitkonten"},
    {32792, "Pro&gramm|Kontendefinition", "Zähl&konten"},
    {32850, "Pro&gramm|Kontendefinition", "Flexkonten"},
    {32788, "Pro&gramm", "&Funktionscodes"},
    {32774, "Pro&gramm", "Urlaub"},
    {32855, "Pro&gramm", "Nachrichtengruppe"},
    {32785, "Pro&gramm", "&Feiertage"},
    {32775, "Pro&gramm", "Schulf&erien"},
    {32797, "Pro&gramm", "&Abteilungen"},
    {32809, "Pro&gramm", "Mandant"},
    {32816, "Pro&gramm", "Firmenbereiche"},
    {32835, "Pro&gramm", "Kostenstellen"},
    {32851, "Pro&gramm", "Kostenträger"},
    {32808, "Pro&gramm|Listen", "&Reportgenerator"},
    {32778, "Pro&gramm|Listen", "Weblisten"},
    {32777, "Pro&gramm|Dateiexport", "Exportgenerator"},
    {32875, "Pro&gramm", "Filtergruppe"},
    {32793, "Extras|Terminal", "&Terminaldefinition"},
    {32814, "Extras|Terminal", "Terminalgruppen"},
    {32859, "Extras|Terminal", "Funktionstasten belegen"},
    {32794, "Extras", "Schnittstellen"},
    {32878, "Extras|Optionen", "Modemkonfiguration"},
    {32772, "Extras|Optionen", "allgemeine Optionen"},
    {32783, "Extras", "Netzwerkparameter"},
    {32827, "Extras|Passwort", "&Benutzerverwaltung"},
    {32782, "Extras|Passwort", "Paßwortgruppen"},
    {32848, "Extras|Passwort", "&Passwort ändern"},
    {32773, "Extras", "Änderungs-Logbuch"},
    {32833, "Ansicht|Zoom", "Zoom -"},
    {32815, "Ansicht|Zoom", "Zoom +"},
    {32821, "Ansicht|Zoom", "&Seitenbreite"},
    {32802, "Ansicht", "Webclient"},
    {32806, "Ansicht", "Sprachtabelle"},
    {32819, "Ansicht", "Layout"},
    {32879, "&?", "Quorvalis Hilfe"},
    {57664, "&?", "&Info..."},
  };
  return entries;
}

// Null says only that the table has no row for the command, as for 32840; what follows from that
// is up to the caller. The keys are not always those of MenuPointKey: 32800 asks MPK001 here, but
// its text key is ID000003. Do not derive one table from the other.
const CommandRight* FindCommandRight(int id)
{
  using enum RightRule;
  // One key can be asked with different strictness: MPM001 must be full for 32799 and 32831, while
  // 32859 and 32837 accept any level but none.
  static const std::vector<CommandRight> rights{
    {32894, "MPD000", FullOnly}, {32876, "MPD000", FullOnly}, {32784, "MPD000", FullOnly},
    {32800, "MPK001", NotNone},  {32891, "MPW009", NotNone},  {32798, "MPK002", NotNone},
    {32836, "MPK003", NotNone},  {32830, "MPK004", NotNone},  {32799, "MPM001", FullOnly},
    {32838, "MPK000", FullOnly}, {32787, "MPG001", NotNone},  {32805, "MPG002", NotNone},
    {32786, "MPG003", NotNone},  {32834, "MPG004", NotNone},  {32789, "MPG005", NotNone},
    {32839, "MPG006", NotNone},  {32859, "MPM001", NotNone},  {32837, "MPM001", NotNone},
    {32831, "MPM001", FullOnly}, {32827, "MPO00B", NotNone},  {32848, "MPO002", NotNone},
    // Settings dialogs without a right of their own: their menu points' keys.
    {32772, "MPO000", NotNone},  {32783, "MPO008", NotNone},  {32774, "MPO006", NotNone},
    {32806, "MPO009", NotNone},  {32855, "MPG000", NotNone},
    // Filter groups and deputy rules: their menus' keys.
    {32875, "MPG000", NotNone},  {32781, "MPP000", NotNone},
    // The SQL list runs what it is given: the SQL command's gate.
    {32811, "MPD000", FullOnly},
    // The account definitions ask their menu points' keys; the flex
    // accounts those of the time accounts.
    {32791, "MPG013", NotNone},  {32792, "MPG014", NotNone},  {32850, "MPG013", NotNone},
  };
  return FindById(rights, id);
}

// The digit is turned into a level first, then compared. A level that is neither none nor full
// passes NotNone, as for 32798, but fails FullOnly, as for 32784. Any rule other than NotNone gets
// the strict test, so a new rule would start out as full access only.
bool RightAllows(RightRule rule, int digit)
{
  const int level = AccessLevelOf(digit);
  return rule == RightRule::NotNone ? level != kNoAccess : level == kFullAccess;
}

// Null for commands without a row, among them menu points such as 32820 and 32796. In the rows
// below, the modeless windows carry a code from 10001 to 10006 and the modal dialogs and documents
// carry 0. The last number tells apart commands that share a class: CTermCommDlg is listed with 2,
// 0 and 1, CAccountDefDlg with 0, 1 and 2.
const CommandTarget* FindCommandTarget(int id)
{
  using enum TargetKind;
  // The class names are plain text, so the compiler does not notice a misspelt or renamed class.
  // The kind belongs to the command and not to the class: CAccountDefDlg is modeless for 32791 and
  // 32792 but modal for 32850.
  static const std::vector<CommandTarget> targets{
    {32887, Modal, "CBadBookingsDlg", 0, 0},
    {32894, Modal, "CReadLostDataDlg", 0, 0},
    {32876, Modal, "CDstAdjustDlg", 0, 0},
    {32895, Document, "CVacationDoc", 0, 0},
    {32880, Modal, "CStatisticGenDlg", 0, 0},
    {32891, Modeless, "CYearAbsenceDlg", 10006, 0},
    {32882, Modal, "CFailureListDlg", 0, 0},
    {32811, Modal, "CSqlReportDlg", 0, 0},
    {32798, Modeless, "CBookingsPane", 10001, 0},
    {32836, Modeless, "CAccountEditDlg", 10002, 0},
    {32840, Modal, "CGroupBookingDlg", 0, 0},
    {32817, Modal, "CAccountTransferDlg", 0, 0},
    {32830, Modal, "CAbsenceDlg", 0, 0},
    {32799, Modeless, "CTermCommDlg", 10005, 2},
    {32837, Modeless, "CTermCommDlg", 10005, 0},
    {32831, Modeless, "CTermCommDlg", 10005, 1},
    {32804, Document, "CPersDoc", 0, 0},
    {32781, Modal, "CStandInDlg", 0, 0},
    {32846, Modal, "CSubstitution", 0, 0},
    {32858, Modal, "CImportDlg", 0, 0},
    {32787, Modal, "CDayPlanDlg", 0, 0},
    {32805, Modal, "CShiftPlanDlg", 0, 0},
    {32786, Modal, "CPeriodPlanDlg", 0, 0},
    {32834, Modal, "CTimeGroupDlg", 0, 0},
    {32789, Modal, "CBreakPlanDlg", 0, 0},
    {32839, Modal, "CRoundingPlanDlg", 0, 0},
    {32791, Modeless, "CAccountDefDlg", 10004, 0},
    {32792, Modeless, "CAccountDefDlg", 10003, 1},
    {32850, Modal, "CAccountDefDlg", 0, 2},
    {32788, Modal, "CFunctionCodeDlg", 0, 0},
    {32774, Modal, "CVacationRuleDlg", 0, 0},
    {32855, Modal, "CMessageGroupDlg", 0, 0},
    {32785, Modal, "CHolidayDlg", 0, 0},
    {32775, Modal, "CSchoolHolidayDlg", 0, 0},
    {32797, Modal, "CDepartmentDlg", 0, 0},
    {32809, Modal, "CClientDlg", 0, 0},
    {32816, Modal, "CCompanyPartDlg", 0, 0},
    {32835, Modal, "CCostCentreDlg", 0, 0},
    {32851, Modal, "CCostUnitDlg", 0, 0},
    {32808, Modal, "CListGeneratorDlg", 0, 0},
    {32883, Modal, "CListGeneratorDlg", 0, 0},
    {32778, Modal, "CWebListDlg", 0, 0},
    {32777, Modal, "CExportGeneratorDlg", 0, 0},
    {32875, Modal, "CFilterGroupDlg", 0, 0},
    {32793, Modal, "CTermDefDlg", 0, 0},
    {32814, Modal, "CTermGroupDlg", 0, 0},
    {32859, Modal, "CMCTermDef", 0, 0},
    {32794, Modal, "CComParamsDlg", 0, 0},
    {32878, Modal, "CModemDlg", 0, 0},
    {32783, Modal, "CNetworkParamDlg", 0, 0},
    {32827, Modal, "CUserAdminDlg", 0, 0},
    {32848, Modal, "CChangePasswordDlg", 0, 0},
    {32773, Modal, "CChangeLogDlg", 0, 0},
    {32802, Modal, "CWebDayOverviewDlg", 0, 0},
    {32806, Modal, "CLanguageTableDlg", 0, 0},
    {32819, Modal, "CMonthOvLayoutDlg", 0, 0},
    {32844, Modal, "CCorrectionRequestsDlg", 0, 0},
  };
  return FindById(targets, id);
}

// None of these numbers has a row in FindCommandRight or FindCommandTarget, so both give null for
// them. Some, such as 57607 and 32833, are menu points too; others, such as 1190, are not.
bool IsViewCommand(int id)
{
  static const int commands[] = {32828, 1190, 1191, 32829, 57607, 57609, 32833, 32815, 32821, 32818};
  return std::find(std::begin(commands), std::end(commands), id) != std::end(commands);
}

// An empty string means that the command has no key here, as for 32840, and GetMenuPointText then
// finds no text for it. The rows stand in ascending order for the reader only; the scan does not
// depend on it.
QString MenuPointKey(int id)
{
  static const std::pair<int, const char*> keys[] = {
    {32771, "MPM006"}, {32774, "MPO006"}, {32775, "MPG008"}, {32782, "MPO003"}, {32783, "MPO008"},
    {32785, "MPG007"}, {32786, "MPG003"}, {32787, "MPG001"}, {32788, "MPG011"}, {32789, "MPG005"},
    {32791, "MPG013"}, {32792, "MPG014"}, {32793, "MPM002"}, {32794, "MPM003"}, {32796, "MPP001"},
    {32797, "MPG009"}, {32798, "MPK002"}, {32799, "MPM001"}, {32800, "ID000003"}, {32805, "MPG002"},
    {32806, "MPO009"}, {32808, "MPW007"}, {32809, "MPG016"}, {32816, "MPG015"}, {32820, "MPB001"},
    {32821, "MPZ001"}, {32827, "MPO00B"}, {32830, "MPK004"}, {32834, "MPG004"}, {32835, "MPG010"},
    {32836, "MPK003"}, {32838, "MPM004"}, {32839, "MPG006"}, {32841, "ID000077"}, {32843, "MPD001"},
    {32848, "MPO002"}, {32849, "ID000310"}, {32851, "MPG017"}, {32879, "MPH003"}, {32882, "MPW001"},
    {32889, "MPM007"}, {32891, "MPW009"}, {57606, "MPD003"}, {57607, "MPD004"}, {57664, "MPH002"},
    {57665, "BBCANCEL"},
  };
  for (const auto& [command, key] : keys)
    if (command == id)
      return QString::fromLatin1(key);
  return QString();
}

// The position is the index in TopMenus: 0, "&Datei", gives MPD000 and 6, "Extras", gives MPO000.
QString TopMenuKey(int position)
{
  static const char* const keys[] = {"MPD000", "MPW000", "MPK000", "MPM000", "MPP000",
                                     "MPG000", "MPO000", "MPV000", "MPH000"};
  // The 9 is the length of the key list written out, so it has to grow with the list. Positions
  // outside, such as -1 or 9, give an empty string instead of a read past the array.
  return position >= 0 && position < 9 ? QString::fromLatin1(keys[position]) : QString();
}

// The key is handed back even when no text is found, so the caller still has it for a fallback. An
// empty result does not say which check failed: no key, a language outside 0 to 5, no table or no
// row.
QString GetMenuPointText(int id, CDbTable& staticId, QString& key)
{
  key = MenuPointKey(id);
  // The order matters: the checks that need no table come first, and Seek runs only on a table
  // that exists.
  if (key.isEmpty() || g_nLanguage < 0 || g_nLanguage > 5 || !staticId.Exists() || !staticId.Seek(key))
    return QString();
  // Language 0 reads the field "Text", the others a numbered one: 3 reads "Lang3". The range check
  // above keeps the name within Lang1 to Lang5.
  return staticId.GetField(g_nLanguage == 0 ? QStringLiteral("Text") : QStringLiteral("Lang%1").arg(g_nLanguage));
}
