// The designer settings component's type information.
#include "platform/report/ReportDesigner.h"

#include "platform/rtl/TypeInfo.h"

// Describes the designer settings component to the runtime's type system, so that its folders,
// script language and template extension can be read and set by property name, each through its
// getter and setter.
KELVAT_REGISTER_CLASS(TfrxDesigner)
const TClassInfo& TfrxDesigner::StaticClassInfo() {
  // Built once, on the first call, on top of TComponent's own information; later calls return the
  // same object.
  static const TClassInfo info =
      TClassBuilder<TfrxDesigner>(QStringLiteral("TfrxDesigner"), &TComponent::StaticClassInfo())
          .Creatable()
          .String(QStringLiteral("OpenDir"), &TfrxDesigner::OpenDir, &TfrxDesigner::SetOpenDir)
          .String(QStringLiteral("SaveDir"), &TfrxDesigner::SaveDir, &TfrxDesigner::SetSaveDir)
          .String(QStringLiteral("DefaultScriptLanguage"), &TfrxDesigner::DefaultScriptLanguage,
                  &TfrxDesigner::SetDefaultScriptLanguage)
          .String(QStringLiteral("TemplateExt"), &TfrxDesigner::TemplateExt, &TfrxDesigner::SetTemplateExt)
          .Build();
  return info;
}

TfrxDesigner::TfrxDesigner(TComponent* AOwner) : TComponent(AOwner) {}
