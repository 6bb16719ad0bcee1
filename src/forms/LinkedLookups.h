// Lookup lists that follow each other, and the refresh of what shows a table after it changed.
// A list names its parent list on the same form in dbParentCombo and then shows only the rows
// that belong to the parent's selected record; chains may have any depth and several lists may
// follow one parent. Every walk visits each list once, so a chain that loops back on itself ends.
#pragma once

#include <QList>
#include <QString>

class TdbComboBox;

// The lists of combo's form whose dbParentCombo is combo's name exactly, in component order.
QList<TdbComboBox*> CollectLinkedComboBoxes(const TdbComboBox& combo);

// After changed's selection moved: every list below it, at every level, is refilled with the rows
// of its parent's new selection (a list below a refilled one thus empties). A failing query raises.
void RefillLinkedComboBoxes(TdbComboBox& changed);

// Selects record ID in combo and brings every list above it onto the records it belongs to, each
// list refilled with the siblings of the record it selects. A record whose parent cannot be read
// leaves the lists above without a selection. A failing query raises.
void SetLinkedComboBoxValue(TdbComboBox& combo, int ID);

// Refreshes what shows the table on every form of the application: each auto-executing record
// grid of the table on a visible form runs again, each lookup list of the table without a parent
// list refills (every such list when TableName is empty). Table names match without regard to
// letter case. Grids and forms, the save and delete actions and the script all call it after a
// change.
void FillDictionaries(const QString& TableName);
