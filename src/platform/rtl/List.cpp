// TList's index checks give the class library's message for every access out of range.
#include "platform/rtl/List.h"

#include "platform/rtl/Exceptions.h"

// Keeps object pointers in order in a QList, and has caller-supplied positions pass CheckIndex
// before the QList is touched, since QList does not raise on a bad index. Removing an entry only
// drops the pointer; the object lives on.
void TList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

TObject* TList::Items(int index) const {
  CheckIndex(index);
  return FItems[index];
}

void TList::SetItems(int index, TObject* item) {
  CheckIndex(index);
  FItems[index] = item;
}

int TList::Add(TObject* item) {
  FItems.append(item);
  return Count() - 1;
}

void TList::Insert(int index, TObject* item) {
  if (index != Count()) CheckIndex(index);
  FItems.insert(index, item);
}

void TList::Delete(int index) {
  CheckIndex(index);
  FItems.removeAt(index);
}

int TList::Remove(TObject* item) {
  const int index = IndexOf(item);
  if (index >= 0) FItems.removeAt(index);
  return index;
}

TObject* TList::Extract(TObject* item) { return Remove(item) >= 0 ? item : nullptr; }

void TList::Exchange(int index1, int index2) {
  CheckIndex(index1);
  CheckIndex(index2);
  FItems.swapItemsAt(index1, index2);
}

void TList::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex) return;
  CheckIndex(curIndex);
  CheckIndex(newIndex);
  // newIndex is the place the item has afterwards: Move(0, 2) turns A, B, C, D into B, C, A, D.
  FItems.move(curIndex, newIndex);
}
