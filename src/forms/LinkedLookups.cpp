// The walks over linked lookup lists and the refresh of lists and grids by table.
#include "forms/LinkedLookups.h"

#include "data/DatabaseGlobals.h"
#include "forms/TdbComboBox.h"
#include "forms/TdbStringGridEx.h"
#include "platform/db/Connection.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

#include <QLocale>
#include <QSet>

namespace {

// The list named by combo's dbParentCombo on its form, none when that names no lookup list.
TdbComboBox* ParentComboOf(const TdbComboBox& combo) {
  if (combo.dbParentCombo().isEmpty() || !combo.Owner()) return nullptr;
  TComponent* named = combo.Owner()->FindComponent(combo.dbParentCombo());
  return named && named->Name() == combo.dbParentCombo() ? dynamic_cast<TdbComboBox*>(named) : nullptr;
}

// The column of a child list's table that holds the parent list's record.
QString ChildKeyColumn(const TdbComboBox& parent) {
  const QString key = parent.dbForeignKeyShort();
  return key.startsWith(QLatin1String("id_")) ? key : QStringLiteral("id_") + key;
}

void RefillBelow(TdbComboBox& parent, QSet<const TdbComboBox*>& visited) {
  for (TdbComboBox* child : CollectLinkedComboBoxes(parent)) {
    if (visited.contains(child)) continue;
    visited.insert(child);
    child->RefillForParent(ChildKeyColumn(parent), parent.dbItemID());
    RefillBelow(*child, visited);
  }
}

// The record of the parent list that record ID of current's table belongs to; -1 when the record
// is gone or its link is empty.
int ParentRecordOf(const TdbComboBox& current, const TdbComboBox& parent, int ID) {
  const QString sql = QStringLiteral("SELECT ") + parent.dbForeignKeyShort() + QStringLiteral(" FROM ") +
                      IdentifierQuote + current.dbGetTableName() + IdentifierQuote + QStringLiteral(" WHERE id=") +
                      QString::number(ID);
  const std::unique_ptr<TDataSet> rows = ActiveConnection().Query(sql);
  if (rows->IsEmpty() || rows->FieldCount() == 0) return -1;
  rows->First();
  return StrToIntDef(rows->Fields(0).AsString(), -1);
}

bool SameTable(const QLocale& locale, const QString& lowered, const QString& table) {
  return locale.toLower(table) == lowered;
}

}  // namespace

QList<TdbComboBox*> CollectLinkedComboBoxes(const TdbComboBox& combo) {
  QList<TdbComboBox*> linked;
  if (!combo.Owner()) return linked;
  for (TComponent* component : combo.Owner()->ComponentList())
    if (auto* list = dynamic_cast<TdbComboBox*>(component); list && list->dbParentCombo() == combo.Name())
      linked.append(list);
  return linked;
}

void RefillLinkedComboBoxes(TdbComboBox& changed) {
  QSet<const TdbComboBox*> visited{&changed};
  RefillBelow(changed, visited);
}

void SetLinkedComboBoxValue(TdbComboBox& combo, int ID) {
  TdbComboBox* current = &combo;
  int currentID = ID;
  QSet<const TdbComboBox*> visited{current};
  for (TdbComboBox* parent = ParentComboOf(*current); parent && !visited.contains(parent);
       parent = ParentComboOf(*current)) {
    visited.insert(parent);
    const int parentID = ParentRecordOf(*current, *parent, currentID);
    current->RefillForParent(parent->dbForeignKeyShort(), parentID);
    current->SetdbItemID(currentID);
    currentID = parentID;
    current = parent;
  }
  // The top of the chain keeps its items and only changes its selection.
  current->SetdbItemID(currentID);
}

void FillDictionaries(const QString& TableName) {
  const QLocale locale;
  const QString table = locale.toLower(TableName);
  // A refresh runs queries and may show an error box; the lists are copied so that a form or
  // control made meanwhile cannot move what is being walked.
  const QList<TForm*> forms = Screen ? Screen->FormList() : QList<TForm*>();
  for (TForm* form : forms) {
    const QList<TComponent*> components = form->ComponentList();
    for (TComponent* component : components) {
      if (auto* grid = dynamic_cast<TdbStringGridEx*>(component)) {
        if (grid->FAutoExecute && form->Visible() && SameTable(locale, table, grid->dbGeneralTable()))
          grid->dbExecute();
      } else if (auto* combo = dynamic_cast<TdbComboBox*>(component)) {
        if (combo->dbParentCombo().isEmpty() &&
            (TableName.isEmpty() || SameTable(locale, table, combo->dbGetTableName())))
          combo->dbUpdate();
      }
    }
  }
}
