#pragma once
// A person's fingerprint templates in Enrolls: one row per person (ID the
// file number), ten slots, one per finger, each a text cut into chunk
// columns "Enroll<slot><chunk>" of 254 characters: seven for slot 0, six
// for the others. The terminal drivers send them from there. Templates are
// never written to a journal.

#include <QString>
#include <array>

constexpr int kFingerSlots = 10;
constexpr int kTemplateChunk = 254;

int TemplateChunks(int slot);
// The longest template the slot holds: 1778 characters for slot 0, 1524
// for the others.
int TemplateCapacity(int slot);
QString TemplateColumn(int slot, int chunk);

// A slot is filled when its first three chunks, leaving out each whose
// first three characters are blanks, are not empty together.
bool IsSlotFilled(const QString& chunk0, const QString& chunk1, const QString& chunk2);

// The filled flags of the person's slots; all false without a row.
std::array<bool, kFingerSlots> ReadFilledSlots(const QString& fileNr);

enum class TemplateStore { Stored, TooLong, Failed };
// Writes the template into the slot's chunks (those past its end empty) in
// one statement, appending the person's row when missing; one transaction,
// the table created before it. An empty template writes nothing; one longer
// than the slot is refused and nothing written.
TemplateStore StoreFingerTemplate(const QString& fileNr, int slot, const QString& text);
// Empties the slot's chunks of the person's row, when there is one.
bool ClearFingerTemplate(const QString& fileNr, int slot);
