// TList: an ordered list of object references, as the class library's pointer list is used by
// scripts (Add, Insert, Delete, Remove, IndexOf, Items). The list never owns what it holds.
#pragma once

#include "platform/rtl/Object.h"

#include <QList>

class TList : public TObject {
public:
  int Count() const { return int(FItems.size()); }
  // Raise EListError "List index out of bounds (N)" outside 0..Count-1.
  TObject* Items(int index) const;
  void SetItems(int index, TObject* item);
  int Add(TObject* item);
  void Insert(int index, TObject* item);  // index may be Count
  void Delete(int index);
  // The index the item had, -1 when it was not in the list.
  int Remove(TObject* item);
  TObject* Extract(TObject* item);
  int IndexOf(const TObject* item) const { return int(FItems.indexOf(const_cast<TObject*>(item))); }
  void Clear() { FItems.clear(); }
  void Exchange(int index1, int index2);
  void Move(int curIndex, int newIndex);
  TObject* First() const { return Items(0); }
  TObject* Last() const { return Items(Count() - 1); }
  // Drops the nil entries.
  void Pack() { FItems.removeAll(nullptr); }

private:
  void CheckIndex(int index) const;
  QList<TObject*> FItems;
};
