#pragma once
// The line settings of the workstation's serial ports: table ComParam, one
// row per port. The communication-parameters dialog reads and writes them;
// the transports read the row of a terminal's port.

#include <QString>
#include <QStringList>

struct ComParamRow {
  QString port;
  int baudRate = 9600;
  int dataBits = 8;
  int parity = 0;  // 0 none, 1 even, 2 odd
  int stopBits = 1;
};

// The row of the port; false (and the defaults) when the table or the row
// is missing.
bool ReadComParam(const QString& port, ComParamRow& row);
// Writes the row of its port whole, appending it when missing and creating
// the table when needed; false when nothing could be stored.
bool SaveComParam(const ComParamRow& row);
// The ports of all rows, in table order.
QStringList ComParamPorts();
