#pragma once
// The progress window of a report's calculation: who is being computed, the
// period and a bar. It is the calculation engine's template-192 window with
// the report's texts; the object exists without a window until Open.

#include <QString>
#include <memory>

class CCalcProgressDlg;

class CRecalcProgressDlg {
public:
  CRecalcProgressDlg();
  ~CRecalcProgressDlg();
  CRecalcProgressDlg(const CRecalcProgressDlg&) = delete;
  CRecalcProgressDlg& operator=(const CRecalcProgressDlg&) = delete;

  // Before Open: (days from first to last + 1) x entries steps.
  void SetRange(int entries, const QString& firstDate, const QString& lastDate);
  // The modeless window, centred, without parent.
  void Open();
  void SetPersonText(const QString& name);
  // A negative position shows the step counter and advances it.
  void Step(int position);
  // The user asked to stop: the calculation ends before its next entry.
  bool IsCancelled() const;
  void Close();

  int Range() const { return m_nRange; }
  int Position() const { return m_nPosition; }
  // Days of the period for one entry (the range of one entry).
  int DaysPerEntry() const { return m_nDaysPerEntry; }
  CCalcProgressDlg* Window() const { return m_pWindow.get(); }

private:
  std::unique_ptr<CCalcProgressDlg> m_pWindow;
  int m_nRange = 0;
  int m_nDaysPerEntry = 0;
  QString m_strFirstDate;
  QString m_strLastDate;
  int m_nStep = 0;
  int m_nPosition = 0;
};
