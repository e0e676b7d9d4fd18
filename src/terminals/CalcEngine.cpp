/*
 * Holds the process's one engine factory, from which engines are made, and words the German
 * journal texts for runs that failed.
 */
#include "terminals/CalcEngine.h"

namespace {
CalcEngineFactory& Factory()
{
  // Constructed at the first call, so a binding made during another file's static initialisation
  // already finds it.
  static CalcEngineFactory factory;
  return factory;
}
} // namespace

QString CalcFailureReason(const CCalcOutcome& outcome)
{
  // The outcome must hold a result here; one with only notMade set has none to dereference.
  switch (*outcome.result) {
  case -2:
    return QStringLiteral("Stammdaten nicht lesbar");
  case -6:
    return outcome.error.isEmpty() ? QStringLiteral("nicht gespeichert")
                                   : QStringLiteral("nicht gespeichert: ") + outcome.error;
  default:
    return QStringLiteral("Ergebnis %1").arg(*outcome.result);
  }
}

QString StaysQueuedLine(const QString& person, const QString& reason)
{
  return QStringLiteral("Berechnung Personal-Nr. %1 fehlgeschlagen (%2), bleibt vorgemerkt.").arg(person, reason);
}

void SetCalcEngineFactory(CalcEngineFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<ITermCalcEngine> MakeCalcEngine() { return Factory() ? Factory()() : nullptr; }
