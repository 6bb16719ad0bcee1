// The rows of the forms, the screen, the application and the picture helpers (brushes, image
// lists).
#include "script/handlers/FormHandlers.h"

#include "forms/TAForm.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/UserInterface.h"
#include "script/handlers/BoundCalls.h"
#include "script/handlers/ObjectLifetime.h"
#include "script/packs/PackSupport.h"

#include <QFile>
#include <QImage>

namespace kelvat {

namespace {

using TArgs = QList<TVariant>;

void AddForm(TScriptDispatcher& d) {
  const QString cls = QStringLiteral("TAForm");
  d.AddMethod(cls, QStringLiteral("SetFocusNextControl"), BoundCall<&TAForm::SetFocusNextControl>());
  // The global ShowRecord with this form: the record loads as the global loads it.
  d.AddMethod(cls, QStringLiteral("ShowRecord"), [&d](TObject* self, TArgs& a) -> TVariant {
    static const pascal::THostName global, name(QStringLiteral("SHOWRECORD"));
    TArgs args{TVariant(static_cast<TObject*>(&Self<TAForm>(self))), a.value(0), a.value(1)};
    d.CallMethod(nullptr, global, name, args);
    return TVariant();
  });
  d.AddMethod(cls, QStringLiteral("FindComponent"), BoundCall<&TComponent::FindComponent>());
  d.AddMethod(cls, QStringLiteral("Controls.GET"), BoundCall<&TWinControl::Controls>());
  d.AddMethod(cls, QStringLiteral("Components.GET"), BoundCall<&TComponent::Components>());
  d.AddProperty(cls, QStringLiteral("ComponentCount"), BoundGet<&TComponent::ComponentCount>());
  d.AddProperty(cls, QStringLiteral("ControlCount"), BoundGet<&TWinControl::ControlCount>());
}

void AddScreen(TScriptDispatcher& d) {
  const QString cls = QStringLiteral("TScreen");
  d.AddMethod(cls, QStringLiteral("Forms.GET"), BoundCall<&TScreen::Forms>());
  d.AddProperty(cls, QStringLiteral("WorkAreaLeft"), BoundGet<&TScreen::WorkAreaLeft>());
  d.AddProperty(cls, QStringLiteral("WorkAreaTop"), BoundGet<&TScreen::WorkAreaTop>());
  d.AddProperty(cls, QStringLiteral("WorkAreaWidth"), BoundGet<&TScreen::WorkAreaWidth>());
  d.AddProperty(cls, QStringLiteral("WorkAreaHeight"), BoundGet<&TScreen::WorkAreaHeight>());
}

// There is no help viewer of the platform's kind here: the help calls open the application's
// help file with the desktop, whatever part of it they ask for. The context calls tell whether
// it opened; the viewer calls have no viewer window to return and give 0.
bool OpenHelp(const TApplication& app) {
  const QString file = app.HelpFile();
  return !file.isEmpty() && UI().OpenDocument(packs::NativeFileName(file));
}

void AddApplication(TScriptDispatcher& d) {
  const QString cls = QStringLiteral("TApplication");
  for (const char* name : {"HelpContext", "HelpKeyword"})
    d.AddMethod(cls, QString::fromLatin1(name),
                [](TObject* self, TArgs&) { return TVariant(OpenHelp(Self<TApplication>(self))); });
  for (const char* name : {"HelpContents", "HelpIndex", "HelpSearch"})
    d.AddMethod(cls, QString::fromLatin1(name), [](TObject* self, TArgs&) {
      OpenHelp(Self<TApplication>(self));
      return TVariant(0);
    });
  d.AddProperty(cls, QStringLiteral("HintHidePause"), BoundGet<&TApplication::HintHidePause>(),
                BoundSet<&TApplication::SetHintHidePause>());
  d.AddProperty(cls, QStringLiteral("HintPause"), BoundGet<&TApplication::HintPause>(),
                BoundSet<&TApplication::SetHintPause>());
  d.AddProperty(cls, QStringLiteral("HelpFile"), BoundGet<&TApplication::HelpFile>(),
                BoundSet<&TApplication::SetHelpFile>());
}

void AddPictures(TScriptDispatcher& d) {
  d.AddProperty(QStringLiteral("TBrush"), QStringLiteral("Bitmap"), BoundGet<&TBrush::Bitmap>(),
                BoundSet<&TBrush::SetBitmap>());

  const QString list = QStringLiteral("TImageList");
  d.AddMethod(list, QStringLiteral("Create"), [](TObject*, TArgs& a) -> TVariant {
    return TVariant(static_cast<TObject*>(new TImageList(ObjectArg<TComponent>(a.value(0)))));
  });
  AddFree<TImageList>(d, list, {"Free"});
  // The PNG's colours without its alpha channel, as a new image at the end; its index.
  d.AddMethod(list, QStringLiteral("AddPng"), [](TObject* self, TArgs& a) -> TVariant {
    TImageList& images = Self<TImageList>(self);
    const QString name = packs::NativeFileName(a.value(0).ToString());
    QFile file(name);
    TPicture png;
    if (!file.open(QIODevice::ReadOnly) || !png.LoadFromData(file.readAll(), "png"))
      throw EInvalidGraphic(QStringLiteral("Cannot load PNG picture %1").arg(name));
    return TVariant(images.Add(png.Image().convertToFormat(QImage::Format_RGB32)));
  });
}

}  // namespace

void AddFormHandlers(TScriptDispatcher& d) {
  AddForm(d);
  AddScreen(d);
  AddApplication(d);
  AddPictures(d);
}

}  // namespace kelvat
