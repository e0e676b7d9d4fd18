#pragma once
// One person of a chosen set of persons: a node of a singly linked list
// whose owner frees it with FreePersonList.

#include <QString>

struct GroupPersonNode {
  QString fileNr;     // PersStam.FileNr
  QString name;
  QString groupName;  // the group the person was chosen by, or another text of the list's maker
  GroupPersonNode* next = nullptr;
};

// Appends a node after tail (or starts the list at head); returns the new tail.
GroupPersonNode* AppendPerson(GroupPersonNode*& head, GroupPersonNode* tail, const QString& fileNr,
                              const QString& name, const QString& groupName = QString());
void FreePersonList(GroupPersonNode*& head);
