#pragma once
// "Fingerprints", page 5 of the personnel sheet: the person's ten finger
// slots, coloured selected, filled or empty. "Enroll Fingerprint" reads a
// finger into the selected slot through the workstation's fingerprint
// engine (platform/Zkfpengx.h): three readings, each image drawn on the
// page, then the template stored in Enrolls. The sheet's "Löschen" empties
// the selected slot. Below full access at the sheet's menu point, and for a
// person not yet saved, the page only shows.

#include "personnel/gui/PersPage.h"
#include "platform/Zkfpengx.h"

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <array>
#include <memory>

enum : int {
  IDC_BIO_SLOT1 = 1051,   // slot buttons "1" .. "10": 1051 .. 1060
  IDC_BIO_ENROLL = 1061,  // "Enroll Fingerprint"
  IDC_BIO_STATUS = 1062,
};

class CBioKey : public CPersPage, private CFpCanvas {
  Q_OBJECT
public:
  explicit CBioKey(CPersSheet& sheet);
  ~CBioKey() override;

  static const QColor kSelectedColour, kFilledColour, kEmptyColour, kFirstColour;

  void SelectSlot(int slot);
  void OnEnroll();
  void LoadSlots();
  void ShowSlots(int slot);
  void DeleteTemplate();

  int SelectedSlot() const { return m_nSelected; }
  bool IsFilled(int slot) const { return m_filled[slot]; }
  QColor SlotColour(int slot) const { return m_colours[slot]; }
  QString StatusText() const { return m_status.text(); }
  // The image drawn last, and where.
  const QImage& Image() const { return m_image; }
  QRect ImageArea() const { return m_imageArea; }

  void OnPersonLoaded() override;
  void OnNewPerson() override;
  bool OnKillActive() override { return true; }
  void OnSheetDelete() override { DeleteTemplate(); }

protected:
  void OnInitDialog() override;
  void OnSetActive() override;
  void paintEvent(QPaintEvent* event) override;

private:
  bool InitReader();
  void OnImageReceived();
  void OnEnrollEnd(bool result);
  bool MayChange() const;
  void EndEnrollment();
  void SetStatus(const QString& text);
  void DrawGreyImage(const QRect& area, const QByteArray& pixels, int width, int height, quint32 background) override;

  std::unique_ptr<CZkfpengx> m_engine;
  std::array<QPushButton, 10> m_slots;
  std::array<bool, 10> m_filled{};
  std::array<QColor, 10> m_colours;
  QPushButton m_btnEnroll;
  QLabel m_status;
  QImage m_image;
  QRect m_imageArea;
  int m_nSelected = -1;
  int m_nReading = 0;
  bool m_bInitialised = false;
  bool m_bEnrolling = false;
  bool m_bAbsenceJournalled = false;
};
