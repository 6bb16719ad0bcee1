// The place-holding component of the main form.
#include "shell/StandInComponent.h"

#include "platform/rtl/TypeInfo.h"

const TClassInfo& TStandInComponent::StaticClassInfo() {
  // StandsFor is given a getter but no setter: its value is fixed at construction.
  static const TClassInfo info =
      TClassBuilder<TStandInComponent>(QStringLiteral("TStandInComponent"), &TComponent::StaticClassInfo())
          .String(QStringLiteral("StandsFor"), &TStandInComponent::StandsFor, nullptr)
          .Build();
  return info;
}

TStandInComponent::TStandInComponent(TComponent* AOwner, const QString& name, const QString& standsFor)
    : TComponent(AOwner), FStandsFor(standsFor) {
  // By now the owner and FStandsFor are set, so SetName meets a filled object.
  SetName(name);
}
