#pragma once
// The progress of a list being built over many persons: a window with a bar
// and "Abbrechen", shown once the build takes more than a moment. Other
// windows take no input meanwhile; the build asks after each person
// whether to go on.

#include <QString>
#include <memory>

class QProgressDialog;
struct GroupPersonNode;

class CListProgress {
public:
  CListProgress(const QString& title, int persons);
  CListProgress(const QString& title, const GroupPersonNode* persons);
  ~CListProgress();
  CListProgress(const CListProgress&) = delete;
  CListProgress& operator=(const CListProgress&) = delete;

  // Between persons: moves the bar, keeps the window painted and takes
  // the Cancel click. False once the user cancelled.
  bool Step(int done);

private:
  std::unique_ptr<QProgressDialog> m_pWindow;
};
