/*
 * Builds and frees the list; the caller passes the last tail back in, so appending needs no walk.
 */
#include "common/data/GroupPersonNode.h"

GroupPersonNode* AppendPerson(GroupPersonNode*& head, GroupPersonNode* tail, const QString& fileNr,
                              const QString& name, const QString& groupName)
{
  auto* node = new GroupPersonNode{fileNr, name, groupName, nullptr};
  (tail ? tail->next : head) = node;
  return node;
}

void FreePersonList(GroupPersonNode*& head)
{
  while (head) {
    // Read before the delete, which destroys the link.
    GroupPersonNode* next = head->next;
    delete head;
    head = next;
  }
}
