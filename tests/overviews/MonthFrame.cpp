/*
 * Registers the object as the main frame on construction and clears that registration on
 * destruction, so the lifetimes of two frames must not overlap.
 */
#include "MonthFrame.h"

MonthFrame::MonthFrame(std::vector<PersonEntry> persons)
    : m_persons(std::move(persons))
{
  SetTheMainFrame(this);
}

MonthFrame::~MonthFrame() { SetTheMainFrame(nullptr); }

bool MonthFrame::SelectPerson(const QString& fileNr)
{
  for (size_t i = 0; i < m_persons.size(); ++i) {
    if (m_persons[i].fileNr == fileNr) {
      current = static_cast<int>(i);
      return true;
    }
  }
  // An unknown number leaves the selection as it was.
  return false;
}
