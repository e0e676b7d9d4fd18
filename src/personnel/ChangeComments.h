#pragma once
// Change comments: one free text per person, day and author, kept in a
// table per year ("chmsg" and the four-digit year of the day). Each author
// edits only the own comment and sees the others' beside it.

#include <QString>

// The longest comment the column holds, line breaks (CR LF) counted.
constexpr int kCommentMaxLength = 300;

// "chmsg" and the date's year; empty unless the date is eight digits.
QString CommentTableName(const QString& date);

// The comments of a person's day as the dialog shows them: the author's own
// text, and the others' in table order, each under its author's name and a
// colon where the author is a known person. Lines are separated by CR LF.
struct DayComments {
  QString own;
  QString others;
};
DayComments ReadDayComments(const QString& persId, const QString& date, const QString& author);

enum class CommentStore {
  Stored,    // written, or the own row removed for an empty text
  TooLong,   // more than kCommentMaxLength characters: nothing written
  NotStored, // the year's table is missing and cannot be created, or the
             // server refused the write
};

// Stores the author's comment on the person's day (an empty text removes the
// author's row), creating the year's table when it is missing.
CommentStore StoreDayComment(const QString& persId, const QString& date, const QString& author,
                             const QString& text);
