/*
 * Shows which of a person's finger slots hold a template, and reads a finger into the selected
 * one. Pressing the enroll button starts the engine if needed and begins an enrollment. From then
 * on the engine's two events drive the page: each image is drawn and counted, and the end event
 * stores the template. The selection, the filled flags and the enrolling flag are the shared
 * state, and changing the person ends a running enrollment. ShowSlots turns the first two into
 * button colours, so it has to run after either has changed.
 */
#include "personnel/gui/BioKey.h"

#include "common/data/AccessRights.h"
#include "common/data/GeneralOptions.h"
#include "personnel/FingerTemplates.h"
#include "personnel/gui/PersSheet.h"
#include "platform/Journal.h"
#include "platform/MessageBox.h"
#include "platform/TerminalLibraries.h"

#include <QPainter>

namespace {
constexpr int kTemplate = 1113;
constexpr int kReadings = 3;
constexpr QPoint kImageAt(150, 40);
constexpr quint32 kImageBackground = 0xFFFFFF;

const QString kChooseSlot = QString::fromUtf8("Bitte wählen Sie einen Speicherplatz aus!");
const QString kPlaceFinger = QStringLiteral("Finger auflegen - Lesevorgang %1");

void Paint(QPushButton& button, const QColor& colour)
{
  button.setStyleSheet(QStringLiteral("background-color: %1").arg(colour.name()));
}

void Tell(const QString& text) { ShowMessage(text, MB_OK | MB_ICONINFORMATION, ApplicationTitle()); }
} // namespace

const QColor CBioKey::kSelectedColour(144, 144, 224);
const QColor CBioKey::kFilledColour(60, 176, 60);
const QColor CBioKey::kEmptyColour(236, 79, 79);
const QColor CBioKey::kFirstColour(210, 180, 140);

CBioKey::CBioKey(CPersSheet& sheet)
    : CPersPage(kTemplate, QStringLiteral("Fingerprints"), sheet)
    , m_engine(MakeZkfpengx())
{
  // Slots count from 0 inside, while the labels count from 1. Slot 9, for example, gets the ID
  // 1060, the text "10" and the top edge 40 + 9 * 28 = 292, so it ends at 316, above the enroll
  // button at 330.
  for (int slot = 0; slot < kFingerSlots; ++slot) {
    QPushButton& button = m_slots[slot];
    button.setParent(this);
    button.setText(QString::number(slot + 1));
    button.setGeometry(20, 40 + slot * 28, 100, 24);
    AddControl(IDC_BIO_SLOT1 + slot, &button);
    MapCommand(IDC_BIO_SLOT1 + slot, BN_CLICKED, [this, slot] { SelectSlot(slot); });
    m_colours[slot] = kFirstColour;
    Paint(button, kFirstColour);
  }
  m_btnEnroll.setParent(this);
  m_btnEnroll.setText(QStringLiteral("Enroll Fingerprint"));
  m_btnEnroll.setGeometry(20, 330, 130, 26);
  AddControl(IDC_BIO_ENROLL, &m_btnEnroll);
  MapCommand(IDC_BIO_ENROLL, BN_CLICKED, [this] { OnEnroll(); });
  m_status.setParent(this);
  m_status.setGeometry(20, 364, 540, 36);
  m_status.setWordWrap(true);
  AddControl(IDC_BIO_STATUS, &m_status);
  setMinimumSize(580, 410);

  // Both handlers capture this page, so they must not outlive it; the destructor takes them back.
  m_engine->SetImageEvent([this](bool&) { OnImageReceived(); });
  m_engine->SetEnrollEvent([this](bool result, const QVariant&) { OnEnrollEnd(result); });
}

CBioKey::~CBioKey()
{
  // The engine is declared before the buttons and the label and is therefore destroyed after them.
  // With the handlers emptied first, a late event cannot reach widgets that are already gone.
  m_engine->SetImageEvent({});
  m_engine->SetEnrollEvent({});
}

// Reading fingers changes the person's record: full access, and a person
// that exists.
bool CBioKey::MayChange() const { return m_sheet.AccessLevel() == kFullAccess && !m_sheet.IsNewPerson(); }

void CBioKey::OnInitDialog()
{
  LoadSlots();
  ShowSlots(-1);
  m_nSelected = -1;
  EnableVisualStyle(true);
}

void CBioKey::OnSetActive()
{
  CPersPage::OnSetActive();
  m_btnEnroll.setEnabled(MayChange());
  // Read again on each activation, since the stored templates may have changed meanwhile; a
  // selection made earlier is kept.
  LoadSlots();
  ShowSlots(-1);
}

void CBioKey::OnPersonLoaded()
{
  CPersPage::OnPersonLoaded();
  // A finger being read belongs to the person it was begun for.
  EndEnrollment();
  m_nSelected = -1;
  // Before the dialog is initialised nothing is read here, because OnInitDialog loads the slots
  // itself.
  if (IsInitialised()) {
    LoadSlots();
    ShowSlots(-1);
  }
}

void CBioKey::OnNewPerson()
{
  CPersPage::OnNewPerson();
  EndEnrollment();
  m_nSelected = -1;
  m_filled.fill(false);
  if (IsInitialised())
    ShowSlots(-1);
}

void CBioKey::LoadSlots()
{
  // A new person gives ten empty slots without a query.
  m_filled = m_sheet.IsNewPerson() ? std::array<bool, kFingerSlots>{} : ReadFilledSlots(m_sheet.Loaded().fileNr);
}

// Repaints all slots, and selects one first when slot is not -1. Passing -1 keeps the current
// selection, so a caller that wants none sets m_nSelected to -1 before the call.
void CBioKey::ShowSlots(int slot)
{
  if (slot != -1)
    m_nSelected = slot;
  for (int index = 0; index < kFingerSlots; ++index) {
    // Selection outranks content: a filled slot looks selected until the selection goes, then
    // turns to the filled colour.
    m_colours[index] = index == m_nSelected ? kSelectedColour : m_filled[index] ? kFilledColour : kEmptyColour;
    Paint(m_slots[index], m_colours[index]);
  }
}

void CBioKey::SelectSlot(int slot) { ShowSlots(slot); }

void CBioKey::SetStatus(const QString& text) { m_status.setText(text); }

void CBioKey::OnEnroll()
{
  if (!MayChange())
    return;
  if (m_nSelected < 0) {
    Tell(kChooseSlot);
    return;
  }
  SetStatus(QStringLiteral("Initialisiere Leser ..."));
  if (InitReader()) {
    m_nReading = 1;
    SetStatus(kPlaceFinger.arg(m_nReading));
    return;
  }
  // Without the engine the line says which setting would give one.
  const QString absence = m_engine->Absence().trimmed();
  SetStatus(absence.isEmpty() ? QStringLiteral("Initialisierung fehlerhaft!")
                              : QStringLiteral("Initialisierung fehlerhaft! ") + absence);
  // The status line shows the reason at each failed attempt, but the journal gets it once for the
  // life of this page.
  if (!absence.isEmpty() && !m_bAbsenceJournalled) {
    m_bAbsenceJournalled = true;
    WriteJournalLine(absence);
  }
}

bool CBioKey::InitReader()
{
  // The engine is set up once per page. A failed start leaves the flag false, so the next press of
  // the button tries again.
  if (!m_bInitialised && m_engine->InitEngine() == 0) {
    m_bInitialised = true;
    m_engine->SetAlgorithmVersion(QStringLiteral("10"));
    m_engine->AlgorithmVersion();
    m_engine->SetEnrollCount(kReadings);
    m_engine->SensorCount();
  }
  if (!m_bInitialised)
    return false;
  m_engine->BeginEnroll();
  m_bEnrolling = true;
  return true;
}

void CBioKey::OnImageReceived()
{
  // Images that arrive outside an enrollment are dropped, for instance after the person was
  // changed.
  if (!m_bEnrolling)
    return;
  // The page passes itself as the canvas; its DrawGreyImage keeps the picture for paintEvent.
  m_engine->PrintImageAt(*this, kImageAt.x(), kImageAt.y(), m_engine->ImageWidth(), m_engine->ImageHeight(),
                         kImageBackground);
  ++m_nReading;
  SetStatus(kPlaceFinger.arg(m_nReading));
}

void CBioKey::OnEnrollEnd(bool result)
{
  if (!m_bEnrolling)
    return;
  if (!result) {
    Tell(QStringLiteral("Der Einlesevorgang war fehlerhaft. Bitte noch einmal probieren!"));
    // A failed reading starts over instead of ending: the selected slot stays, and OnEnroll sets
    // the count back to 1.
    OnEnroll();
    return;
  }
  const QString text = m_engine->TemplateText(ReadGeneralOption(QStringLiteral("FPALG")));
  switch (StoreFingerTemplate(m_sheet.Loaded().fileNr, m_nSelected, text)) {
  case TemplateStore::Stored:
    SetStatus(QStringLiteral("Daten wurden gespeichert!"));
    // The flag is set from the selection, so this must come before the selection is reset. The
    // table need not be read again.
    m_filled[m_nSelected] = true;
    m_nSelected = -1;
    ShowSlots(-1);
    break;
  case TemplateStore::TooLong:
    // The selection stays after a failure, so the user can enroll again without choosing the slot
    // anew.
    SetStatus(QString());
    Tell(QString::fromUtf8("Der Fingerabdruck ist zu lang für den Speicherplatz (%1 Zeichen, höchstens %2).\n"
                           "Er wurde nicht gespeichert.")
           .arg(text.size())
           .arg(TemplateCapacity(m_nSelected)));
    break;
  case TemplateStore::Failed:
    SetStatus(QString());
    Tell(QStringLiteral("Der Fingerabdruck konnte nicht gespeichert werden."));
    break;
  }
  EndEnrollment();
}

// Does nothing when no finger is being read, so the person changes can call it unconditionally.
void CBioKey::EndEnrollment()
{
  if (!m_bEnrolling)
    return;
  m_engine->EndEnroll();
  m_bEnrolling = false;
}

void CBioKey::DeleteTemplate()
{
  if (!MayChange())
    return;
  if (m_nSelected < 0) {
    Tell(kChooseSlot);
    return;
  }
  if (!ClearFingerTemplate(m_sheet.Loaded().fileNr, m_nSelected))
    Tell(QString::fromUtf8("Der Fingerabdruck konnte nicht gelöscht werden."));
  // Runs after a failed deletion as well: the reread makes the colours show what the table really
  // holds.
  m_nSelected = -1;
  LoadSlots();
  ShowSlots(-1);
}

void CBioKey::DrawGreyImage(const QRect& area, const QByteArray& pixels, int width, int height, quint32 background)
{
  // The pixels are one byte each without row padding, so 300 by 400 needs 120000 bytes. The
  // product is taken in qsizetype to keep it from overflowing an int.
  if (area.isEmpty() || width <= 0 || height <= 0 || pixels.size() < qsizetype(width) * height)
    return;
  // This image only wraps the caller's bytes. It is painted, scaled to the area, into m_image
  // before the method returns, so nothing refers to the buffer afterwards.
  const QImage grey(reinterpret_cast<const uchar*>(pixels.constData()), width, height, width,
                    QImage::Format_Grayscale8);
  m_image = QImage(area.size(), QImage::Format_RGB32);
  m_image.fill(QColor::fromRgb(background));
  QPainter painter(&m_image);
  painter.drawImage(m_image.rect(), grey);
  m_imageArea = area;
  update();
}

void CBioKey::paintEvent(QPaintEvent* event)
{
  CPersPage::paintEvent(event);
  if (!m_image.isNull()) {
    QPainter painter(this);
    painter.drawImage(m_imageArea.topLeft(), m_image);
  }
}
