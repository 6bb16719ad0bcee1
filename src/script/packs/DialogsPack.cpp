// The dialogs pack: the message and input functions (MessageDlg, InputBox, InputQuery; the engine
// itself has ShowMessage) and the open, save and font dialog components, all through the
// user-interaction service.
#include "script/packs/PackSupport.h"
#include "script/packs/Packs.h"

#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/UserInterface.h"

#include <QFileInfo>

namespace kelvat::packs {

namespace {

// The script's TMsgDlgType, in the class library's order.
enum TScriptDlgType { sdWarning, sdError, sdInformation, sdConfirmation, sdCustom };

// The caption the class library gives each kind of message box; a custom one has the
// application's title.
QString DialogCaption(int type) {
  // sdConfirmation gives "Confirm" and not "Confirmation". sdCustom, and a number outside the
  // enum, leaves the switch and takes its caption from the application below.
  switch (type) {
    case sdWarning: return QStringLiteral("Warning");
    case sdError: return QStringLiteral("Error");
    case sdInformation: return QStringLiteral("Information");
    case sdConfirmation: return QStringLiteral("Confirm");
    default: break;
  }
  // A title that was set wins. Without one the program's file name serves, cut at its last dot
  // only, so "tool.v2.exe" gives "tool.v2". With no application object the caption is empty.
  if (Application && !Application->Title().isEmpty()) return Application->Title();
  return Application ? QFileInfo(Application->ExeName()).completeBaseName() : QString();
}

// Maps by name and not by a cast, so the script's order and the platform's own enum may differ.
// sdCustom and numbers outside the range show no icon.
TMsgDlgType DialogIcon(int type) {
  switch (type) {
    case sdWarning: return TMsgDlgType::mtWarning;
    case sdError: return TMsgDlgType::mtError;
    case sdInformation: return TMsgDlgType::mtInformation;
    case sdConfirmation: return TMsgDlgType::mtConfirmation;
    default: return TMsgDlgType::mtNone;
  }
}

// The script passes the text first and the type second, while the service takes the caption before
// the text, so the arguments change places here. The type is read once and picks both the caption
// and the icon.
TVariant MessageDlg(TObject*, TVariant* a, int) {
  const int type = a[1].ToInteger();
  // The buttons go through SetMask, so a bracket of members and a single number such as mbYesNo
  // end as the same kind of bit mask. The service's answer returns to the script as a plain
  // integer.
  return TVariant(int(UI().MessageDlg(nullptr, DialogCaption(type), a[0].ToString(), DialogIcon(type), SetMask(a[2]))));
}

}  // namespace

// Enumerations and constants go in first, then the functions that use them, then the component
// classes from ancestor to descendant.
void RegisterDialogsPack(pascal::THostInterface& host) {
  // The order must match TScriptDlgType, because MessageDlg gets the member as a number: mtWarning
  // has to arrive as sdWarning and mtCustom, the last, as sdCustom.
  host.AddEnum(QStringLiteral("TMsgDlgType"),
               QStringLiteral("mtWarning, mtError, mtInformation, mtConfirmation, mtCustom"));
  // The buttons are a set a script writes as a bracket ([mbYes, mbNo]) or as one of the
  // combinations below, so the functions take it as a Variant.
  for (auto [name, value] :
       std::initializer_list<std::pair<const char*, unsigned>>{{"mbYes", mbYes},
                                                               {"mbNo", mbNo},
                                                               {"mbOK", mbOK},
                                                               {"mbCancel", mbCancel},
                                                               {"mbAbort", mbAbort},
                                                               {"mbRetry", mbRetry},
                                                               {"mbIgnore", mbIgnore},
                                                               {"mbAll", mbAll},
                                                               {"mbNoToAll", mbNoToAll},
                                                               {"mbYesToAll", mbYesToAll},
                                                               {"mbHelp", mbHelp},
                                                               {"mbClose", mbClose},
                                                               {"mbYesNo", mbYesNo},
                                                               {"mbYesNoCancel", mbYesNoCancel},
                                                               {"mbOKCancel", mbOKCancel},
                                                               {"mbAbortRetryIgnore", mbAbortRetryIgnore}})
    host.AddConst(QString::fromLatin1(name), QStringLiteral("Integer"), TVariant(int(value)));

  // The declaration fixes the index of each argument in the array: Msg is a[0], DlgType a[1] and
  // Buttons a[2]. Changing the parameters here means changing MessageDlg above with them.
  host.AddMethod(QStringLiteral("function MessageDlg(const Msg: string; DlgType: TMsgDlgType; Buttons: Variant; "
                                "HelpCtx: Longint): Integer"),
                 &MessageDlg);
  host.AddMethod(QStringLiteral("function InputBox(const ACaption, APrompt, ADefault: string): string"),
                 [](TObject*, TVariant* a, int) -> TVariant {
                   return UI().InputBox(a[0].ToString(), a[1].ToString(), a[2].ToString());
                 });
  // Value is a var parameter, so its slot in the argument array carries the text in and the answer
  // out.
  host.AddMethod(QStringLiteral("function InputQuery(const ACaption, APrompt: string; var Value: string): Boolean"),
                 [](TObject*, TVariant* a, int) -> TVariant {
                   // The service edits a QString by reference, so the text is copied out of the
                   // variant and put back afterwards.
                   QString value = a[2].ToString();
                   const bool confirmed = UI().InputQuery(a[0].ToString(), a[1].ToString(), value);
                   // Written back whatever the user chose, so the script sees what the service
                   // left in the text, and the Boolean result alone tells whether it was
                   // confirmed.
                   a[2] = value;
                   return TVariant(confirmed);
                 });

  host.AddEnumSet(QStringLiteral("TOpenOptions"), SetTypeOf<TOpenOption>().MembersText());
  // Each dialog names the one above it as its ancestor, so the order counts: TSaveDialog needs
  // TOpenDialog registered, and that in turn needs TCommonDialog.
  AddComponentClass(host, QStringLiteral("TCommonDialog"), QStringLiteral("TComponent"));
  AddComponentClass(host, QStringLiteral("TOpenDialog"), QStringLiteral("TCommonDialog"));
  AddComponentClass(host, QStringLiteral("TSaveDialog"), QStringLiteral("TOpenDialog"));
  AddComponentClass(host, QStringLiteral("TFontDialog"), QStringLiteral("TCommonDialog"));
}

}  // namespace kelvat::packs
