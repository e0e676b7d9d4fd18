#pragma once
// The fingerprint engine of the workstation's reader (an ActiveX control on
// Windows), reached through one widget-free interface with the calls the
// fingerprint page makes; the comment of each gives the control's dispatch
// id. MakeZkfpengx in TerminalLibraries.h gives each page an engine of its
// own, absent or simulated by the profile setting of the terminal
// libraries. The engine reports what the reader does by two events, on the
// thread that uses it.

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QVariant>
#include <functional>

// Where the engine draws the reader's image (the page's device context on
// Windows): grey pixels, one byte each, row by row, scaled into the area on
// the background colour (0xRRGGBB).
class CFpCanvas {
public:
  virtual ~CFpCanvas() = default;
  virtual void DrawGreyImage(const QRect& area, const QByteArray& pixels, int width, int height,
                             quint32 background) = 0;
};

class CZkfpengx {
public:
  virtual ~CZkfpengx() = default;
  // The line naming the missing engine and the setting; empty when present.
  virtual QString Absence() const { return {}; }

  // 26: starts the engine and its reader; 0 on success.
  virtual long InitEngine() = 0;
  // 51: the template algorithm's version ("10").
  virtual void SetAlgorithmVersion(const QString& version) = 0;
  virtual QString AlgorithmVersion() const = 0;
  // 6: the readings one enrolment takes.
  virtual void SetEnrollCount(int count) = 0;
  virtual int EnrollCount() const = 0;
  // 9: the readers attached.
  virtual int SensorCount() const = 0;
  // 14: begins an enrolment; its readings arrive as image events, its end
  // as the enrolment event.
  virtual void BeginEnroll() = 0;
  // 52, 53: the size of the current image.
  virtual int ImageWidth() const = 0;
  virtual int ImageHeight() const = 0;
  // 13: draws the current image.
  virtual void PrintImageAt(CFpCanvas& canvas, int x, int y, int width, int height, quint32 background) = 0;
  // 219: the template of the finished enrolment for the algorithm version.
  virtual QString TemplateText(const QString& algorithm) = 0;
  // 1: the finished enrolment is done with.
  virtual void EndEnroll() = 0;

  // Event 8: an image was read (the flag is the control's, and unused).
  using ImageEvent = std::function<void(bool& flag)>;
  // Event 9: the enrolment ended, well or not; the template as a variant.
  using EnrollEvent = std::function<void(bool result, const QVariant& data)>;
  virtual void SetImageEvent(ImageEvent handler) = 0;
  virtual void SetEnrollEvent(EnrollEvent handler) = 0;
};
