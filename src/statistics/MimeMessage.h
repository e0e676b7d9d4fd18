#pragma once
// A multipart/mixed MIME body built from files on disk and written into a
// file, whose two top-level header lines the mail sender turns into mail
// headers; and the read side that finds the parts of a MIME file and
// extracts them.

#include "statistics/MimeFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

enum MimeEncoding {
  Mime7Bit = 0,
  Mime8Bit = 1,
  MimeBase64 = 2,
  MimeQuotedPrintable = 3,
  MimeBinary = 4,
  // Recognised by the read side only.
  MimeBinHex40 = 5,
  MimeMultipart = 6,
};

// A part the read side found; its content lies at start, length bytes long,
// in the input file.
struct MimeFoundPart {
  QString name;
  QString contentType;
  QString charset;
  QString typeLabel;
  int encoding = Mime7Bit;
  qint64 start = 0;
  qint64 length = 0;
};

class CMimeMessage : public CMimeFile {
public:
  CMimeMessage() = default;

  void Clear() override;
  // 0; -1 when the file cannot be opened for reading, -2 for an encoding
  // that cannot be written, -3 when the file name cannot stand in a header.
  int AddAttachment(const QString& path, const QString& contentType, int encoding);
  // Adds a header line to the last added part; -1 when there is none.
  int AddPartHeader(const QString& text) override;
  // 0; -1 without parts, -2 when the output is open already or cannot be
  // created, -3 when closing fails, -4 when a part could not be written
  // whole (its file is gone, a NUL or an overlong line in 7BIT or 8BIT).
  int WriteTo(const QString& path) override;
  int GetHeaderCount() const override;
  // The i-th top-level header line with its CR LF; -1 without lines,
  // -2 without such a line.
  int GetHeader(int index, QByteArray& line) const override;
  // -1 for a length below 20, -2 above 70.
  int MakeBoundary(QByteArray& boundary, int length) const;
  // Boundaries are made from the time and a random seed; fixing both makes
  // written files reproducible.
  void FixBoundarySource(const QDateTime& utcTime, quint32 seed);

  bool IsMime() override;
  // 0; -1 without input file, -2 when it is no MIME file, -3 when a
  // multipart message names no boundary.
  int Parse() override;
  // Parts found by Parse; -1 without input file.
  int GetPartCount() const override;
  const MimeFoundPart* FoundPart(int index) const;
  // Decodes a found part into the path, or without one into the file its
  // name gives in the working folder. 0; -1 without input file, -2 when the
  // target cannot be written, -10 without such a part. BINHEX40 parts are
  // not decoded: nothing is written, 0.
  int ExtractPart(int index, const QString& path) override;
  int Close() override;
  // Where the text occurs in the input file from the offset, within length
  // bytes (0: to the end), letters compared without regard to case unless
  // matchCase. -1 without input file, -2 read error, -4 text longer than the
  // search window, -5 not found.
  qint64 FindText(const QByteArray& text, qint64 offset, qint64 length, bool matchCase = false);

private:
  struct Part {
    QString path;
    QString contentType;
    int encoding = Mime7Bit;
    QList<QByteArray> headers;
  };
  struct BoundarySource {
    QDateTime utcTime;
    quint32 seed = 0;
  };

  int WritePart(const Part& part);
  bool ReadBoundary(qint64 multipart, qint64 headerEnd, QByteArray& boundary);
  void AddFoundPart(qint64 start, qint64 end);
  QByteArray ReadInput(qint64 offset, qint64 length);

  QList<Part> m_parts;
  QList<QByteArray> m_headers;
  QList<MimeFoundPart> m_found;
  std::optional<BoundarySource> m_boundarySource;
};
