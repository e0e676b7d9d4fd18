#pragma once
// A small company built for whole recalculations: two time groups on one
// weekly period plan (Monday to Friday a day plan with a lunch break and a
// rounding plan, weekends free), public holidays, a vacation and a sickness
// code, persons (one in five part time) with four bookings on each working
// day and a few absences. Plans go through PlanWriter; bookings and
// absences are written as batched INSERTs, so a thousand persons are quick.

#include <QString>

// Person numbers run 1..persons; their cycle starts on the first day.
// Bookings and absences cover first..last (YYYYMMDD).
void WriteSyntheticCompany(int persons, const QString& first, const QString& last);

// The tables a recalculation writes, every row in a fixed order and
// without record numbers: ct, cj, fc, chexcnt, Vacation and the bookings'
// RndTime and Sft, for the months first..last.
QByteArray DumpCalculatedRows(const QString& first, const QString& last);

// Drops every table of the database (a fresh company).
void DropAllTables();
