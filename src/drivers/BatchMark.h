#pragma once
// The mark of a batch a device delivered: the driver's kind, how many
// records the batch had and a digest of them. Stored with the batch
// (TakeBatch), it lets a read after an interrupted one recognise the batch
// at the head of the device's next delivery and skip what was stored.

#include <QByteArray>
#include <QString>
#include <vector>

QString BatchMark(const QString& kind, const std::vector<QByteArray>& records, size_t count);
// How many leading records were stored already by the batch of the mark.
size_t KnownRecords(const QString& kind, const std::vector<QByteArray>& records, const QString& mark);
