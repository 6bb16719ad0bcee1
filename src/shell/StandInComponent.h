// TStandInComponent: holds the place, name and owner of a main-form component whose class the
// runtime does not have yet (the script engine, the report engine and its exports, the TLS
// handler, the media player), so that scripts and the form loader find every component by the
// name they expect. It remembers the class it stands for and does nothing else.
#pragma once

#include "platform/rtl/Component.h"

class TStandInComponent : public TComponent {
  KELVAT_CLASS(TStandInComponent)
public:
  TStandInComponent(TComponent* AOwner, const QString& name, const QString& standsFor);
  // The class of the component this one stands for, e.g. "TfrxReport".
  QString StandsFor() const { return FStandsFor; }

private:
  QString FStandsFor;
};
