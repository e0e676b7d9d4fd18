#pragma once
// A week report of a few person blocks built by hand, as the report
// document leaves it, and the page a received mail carries.

#include <QByteArray>
#include <QString>

class CTestDoc;
struct ReceivedMail;

// Three columns (date left, actual and balance right), the period
// 03.06.24 - 09.06.24 and five blocks titled "Wochenliste": Anna (address
// with trailing blanks, umlauts and "&" in her name, a week-sum row, empty
// cells), Lena (blank address), Bert twice (one address, two weeks) and
// Otto (no address). Totals when firm.
void FillWeekReport(CTestDoc& doc, bool firm);
// Appends a block of one week with the person's name and address.
void AddWeekBlock(CTestDoc& doc, const QString& name, const QString& email, const QString& firstDay);

// The mail's one attachment, decoded by the MIME read side; its name goes
// to name. Fails the test when the mail holds no single part.
QByteArray DecodedAttachment(const ReceivedMail& mail, QString* name = nullptr);
