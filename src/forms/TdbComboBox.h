// TdbComboBox: the lookup list of a foreign-key field. Its items are rows of the referenced table,
// shown by one field or by a template of field names in braces, each item carrying its row's
// record id; saving writes the selected id, a search uses it (with MultiSelect all ticked ids),
// record loading selects the item of a stored id. It runs its own SELECT on the database in use
// and reports a failure itself.
#pragma once

#include "forms/DataBinding.h"
#include "forms/TCheckComboBox.h"

#include <QHash>
#include <QList>
#include <functional>
#include <pugixml.hpp>

class TDataSet;
class TForm;
struct TLookupDisplayField;

class TdbComboBox : public TCheckComboBox, public TScriptProcedures {
  KELVAT_CLASS(TdbComboBox)
public:
  explicit TdbComboBox(TComponent* AOwner);

  // The referenced table: before ".id" of "customers.id", else the part after "id_" of
  // "orders.id_customers2" without one or two trailing digits 1 to 9; a key without a point as
  // it stands.
  QString dbGetTableName() const;
  QString dbForeignKey() const { return FForeignKey; }
  void SetdbForeignKey(const QString& value) { FForeignKey = value; }
  // dbForeignKey without its table part.
  QString dbForeignKeyShort() const;
  QString dbField() const { return FField; }
  void SetdbField(const QString& value) { FField = value; }
  // The item index selected after a refill and by the new-record action; 0 for none.
  int dbDefaultID() const { return FDefaultID; }
  void SetdbDefaultID(int value) { FDefaultID = value; }
  QString dbFilter() const { return FFilter; }
  void SetdbFilter(const QString& value) { FFilter = value; }
  bool dbSort() const { return FSort; }
  void SetdbSort(bool value) { FSort = value; }
  QString dbParentCombo() const { return FParentCombo; }
  QString dbIncremSearch() const { return FIncrementalSearch; }

  // The selected item's record id, -1 when none is selected. Writing selects the first item of
  // that id (none when no item has it) without a change event.
  int dbItemID() const;
  void SetdbItemID(int value);
  // The selected id as SQL: "NULL" for -1.
  QString sqlValue() const;

  // The record ids of the items, index-parallel to them.
  void dbAddRecord(int ID, const QString& Text);
  // The first item of the id takes the text; nothing when there is none.
  void dbEditRecord(int ID, const QString& Text);
  // The first item of the id goes, with its tick; nothing when there is none.
  void dbDeleteRecord(int ID);
  // An index outside the items raises the list's index error.
  int dbIndexToID(int Index) const;
  // The index of the first item of the id, -1 when none.
  int IndexOfID(int ID) const;

  // Refills the list from dbForeignKey's table and dbField, then selects the record that was
  // selected before (or dbDefaultID's item, or nothing).
  void dbUpdate();
  // Refills the list with the rows of its table whose column parentColumn holds parentID, as a
  // linked list follows its parent list: no empty item, no selection kept, and a failing query
  // raises to the caller instead of showing the error box.
  void RefillForParent(const QString& parentColumn, int parentID);
  // Refills the list from the caller's SELECT: an empty item, then one item per row, its text
  // the first column that is not "id".
  void dbSQLExecute(const QString& SQL);
  // Fires OnChange with the combo as sender (scripts call it after setting dbItemID).
  void DoOnChange();
  void Clear() override;

private:
  friend void LoadComboBoxAttributes(TdbComboBox& combo, TWinControl* parent, const pugi::xml_node& element);
  // Runs a refill's query and fills the list through fill; a failure shows the SQL error dialog
  // (owned by owner) and ends the refill. Items follow in one step, once fill is done.
  bool Refill(const QString& sql, TForm* owner, const QString& location,
              const std::function<void(TDataSet& rows)>& fill);
  // One item per row: its id from the first column, its text from the shown fields.
  void AddRows(TDataSet& rows, const QList<TLookupDisplayField>& fields);

  QString FForeignKey;
  QString FField;
  int FDefaultID = 0;
  bool FSort = false;
  QString FParentCombo;
  QString FIncrementalSearch;
  QString FFilter;
  QList<int> FItemIDs;
  // The first index of each id, made again after a deletion moved the indexes.
  mutable QHash<int, int> FIndexOfID;
  mutable bool FIndexOfIDStale = false;
};

// The attributes of a TdbComboBox element, in their order.
void LoadComboBoxAttributes(TdbComboBox& combo, TWinControl* parent, const pugi::xml_node& element);
