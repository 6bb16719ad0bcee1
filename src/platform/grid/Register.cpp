// The grid component's classes in the class registry, so forms and scripts find them by name.
#include "platform/grid/Register.h"

#include "platform/grid/NextGrid.h"

void RegisterGridClasses() {
  for (const TClassInfo* info : {
           &TNextGrid::StaticClassInfo(), &TNxColumns::StaticClassInfo(), &TNxCustomColumn::StaticClassInfo(),
           &TNxTextColumn::StaticClassInfo(), &TNxNumberColumn::StaticClassInfo(), &TNxDateColumn::StaticClassInfo(),
           &TNxTimeColumn::StaticClassInfo(), &TNxListColumn::StaticClassInfo(),
           &TNxCheckBoxColumn::StaticClassInfo(), &TNxIncrementColumn::StaticClassInfo(),
           &TNxColumnHeader::StaticClassInfo(), &TColumnFooter::StaticClassInfo(),
       })
    RegisterClass(*info);
}
