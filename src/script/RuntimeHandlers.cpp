// The runtime's handlers, grouped by the service that does the work: the regular-expression
// object, the serial port, the two SMS gateways, the data, report, printer and mail classes
// (handlers/), and the global functions whose bodies exist (internet, amounts in words, database
// helpers, file times and sizes, packs, and the standard routines the interface's globals hide).
#include "script/RuntimeHandlers.h"

#include "data/CurrencyToWords.h"
#include "data/FileHelpers.h"
#include "data/PackFiles.h"
#include "data/SqlDialect.h"
#include "platform/pascal/Library.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"
#include "script/ScriptDispatcher.h"
#include "script/handlers/BrowserHandlers.h"
#include "script/handlers/ChartHandlers.h"
#include "script/handlers/ControlHandlers.h"
#include "script/handlers/DataHandlers.h"
#include "script/handlers/FormHandlers.h"
#include "script/handlers/GridHandlers.h"
#include "script/handlers/MediaHandlers.h"
#include "script/handlers/ObjectLifetime.h"
#include "script/handlers/WordHandlers.h"
#include "script/services/ComPort.h"
#include "script/services/InternetFunctions.h"
#include "script/services/RegExp.h"
#include "script/services/SmsGateways.h"

#include <QFileInfo>
#include "platform/net/IdHTTP.h"

namespace kelvat {

namespace {

using TArgs = QList<TVariant>;

// Each handler reaches its instance through Self, so a nil or wrong object becomes a script error.
// Objects go into a TVariant cast to TObject* first, because ObjectArg later reads the stored
// pointer back as exactly that type; a TRegExp* stored as it is could come back as a wrong
// address.
void AddRegExp(TScriptDispatcher& d) {
  const QString cls = QStringLiteral("TRegExp");
  d.AddMethod(cls, QStringLiteral("Create"), [](TObject*, TArgs& a) -> TVariant {
    // QList::value gives a default TVariant for an argument that was not passed, so a short
    // argument list never indexes out of range. Nothing here keeps the new object; the script
    // holds it until it calls Free or Destroy.
    return TVariant(static_cast<TObject*>(new TRegExp(a.value(0).ToString())));
  });
  AddFree<TRegExp>(d, cls, {"Free", "Destroy"});
  d.AddMethod(cls, QStringLiteral("Exec"), [](TObject* self, TArgs&) { return TVariant(Self<TRegExp>(self).Exec()); });
  d.AddMethod(cls, QStringLiteral("ExecNext"),
              [](TObject* self, TArgs&) { return TVariant(Self<TRegExp>(self).ExecNext()); });
  d.AddProperty(
      cls, QStringLiteral("InputString"), [](TObject* self) { return TVariant(Self<TRegExp>(self).InputString()); },
      [](TObject* self, const TVariant& v) { Self<TRegExp>(self).SetInputString(v.ToString()); });
  // Match() returns a reference and its address is passed on, so the script sees the object the
  // TRegExp hands out, not a copy. No setter is given, so there is no handler for assigning it.
  d.AddProperty(cls, QStringLiteral("Match"),
                [](TObject* self) { return TVariant(static_cast<TObject*>(&Self<TRegExp>(self).Match())); });
}

void AddComPort(TScriptDispatcher& d) {
  const QString cls = QStringLiteral("TComPort");
  d.AddMethod(cls, QStringLiteral("Create"), [](TObject*, TArgs& a) -> TVariant {
    // A nil or omitted owner gives a null pointer here, while an object that is not a TComponent
    // raises "Access violation" before the port is made.
    return TVariant(static_cast<TObject*>(new TComPort(ObjectArg<TComponent>(a.value(0)))));
  });
  AddFree<TComPort>(d, cls, {"Free", "Destroy"});
  d.AddMethod(cls, QStringLiteral("Open"), [](TObject* self, TArgs&) { return TVariant(Self<TComPort>(self).Open()); });
  d.AddMethod(cls, QStringLiteral("Close"),
              [](TObject* self, TArgs&) { return TVariant(Self<TComPort>(self).Close()); });
  // The first argument is an output. The text is read into a local and then stored back into a[0],
  // which works because args comes by reference, and the function result is the count. The
  // requested length is the second argument. With an empty list a[0] would be out of range, hence
  // the check.
  d.AddMethod(cls, QStringLiteral("ReadString"), [](TObject* self, TArgs& a) {
    QString text;
    const int count = Self<TComPort>(self).ReadString(text, a.value(1).ToInteger());
    if (!a.isEmpty()) a[0] = TVariant(text);
    return TVariant(count);
  });
  d.AddMethod(cls, QStringLiteral("WriteString"), [](TObject* self, TArgs& a) {
    return TVariant(Self<TComPort>(self).WriteString(a.value(0).ToString()));
  });
  // GetComPorts fills a list the script made and takes it by reference, so a nil list has to raise
  // here.
  d.AddMethod(cls, QStringLiteral("GetComPorts"), [](TObject* self, TArgs& a) {
    Self<TComPort>(self).GetComPorts(RequiredObjectArg<TStringList>(a.value(0)));
    return TVariant();
  });
  d.AddProperty(cls, QStringLiteral("Connected"),
                [](TObject* self) { return TVariant(Self<TComPort>(self).Connected()); });
}

void AddSmsGateways(TScriptDispatcher& d) {
  const QString turbo = QStringLiteral("TTurboSmsUa"), clickatell = QStringLiteral("TClickatellCom");
  d.AddMethod(turbo, QStringLiteral("Create"),
              [](TObject*, TArgs&) { return TVariant(static_cast<TObject*>(new TTurboSmsUa)); });
  AddFree<TTurboSmsUa>(d, turbo, {"Free", "Destroy"});
  d.AddMethod(turbo, QStringLiteral("GetBalance"),
              [](TObject* self, TArgs&) { return TVariant(Self<TTurboSmsUa>(self).GetBalance()); });
  d.AddMethod(turbo, QStringLiteral("Auth"), [](TObject* self, TArgs& a) {
    return TVariant(Self<TTurboSmsUa>(self).Auth(a.value(0).ToString(), a.value(1).ToString()));
  });
  // All three arguments are strings passed on by position, so exchanging two of them would still
  // compile; the order must stay that of the gateway method's parameters.
  d.AddMethod(turbo, QStringLiteral("SendSMS"), [](TObject* self, TArgs& a) {
    return TVariant(
        Self<TTurboSmsUa>(self).SendSMS(a.value(0).ToString(), a.value(1).ToString(), a.value(2).ToString()));
  });
  d.AddMethod(turbo, QStringLiteral("GetMessageStatus"), [](TObject* self, TArgs& a) {
    return TVariant(Self<TTurboSmsUa>(self).GetMessageStatus(a.value(0).ToString()));
  });
  d.AddProperty(turbo, QStringLiteral("Connected"),
                [](TObject* self) { return TVariant(Self<TTurboSmsUa>(self).Connected()); });

  // Unlike the class above, this one is given no Auth method and no Connected property; its calls
  // simply take more strings.
  d.AddMethod(clickatell, QStringLiteral("Create"),
              [](TObject*, TArgs&) { return TVariant(static_cast<TObject*>(new TClickatellCom)); });
  AddFree<TClickatellCom>(d, clickatell, {"Free", "Destroy"});
  // Six strings in a row go through by position. An argument the script omits arrives as the text
  // of a default TVariant rather than stopping the call.
  d.AddMethod(clickatell, QStringLiteral("SendSMS"), [](TObject* self, TArgs& a) {
    return TVariant(Self<TClickatellCom>(self).SendSMS(a.value(0).ToString(), a.value(1).ToString(),
                                                       a.value(2).ToString(), a.value(3).ToString(),
                                                       a.value(4).ToString(), a.value(5).ToString()));
  });
  d.AddMethod(clickatell, QStringLiteral("GetBalance"), [](TObject* self, TArgs& a) {
    return TVariant(
        Self<TClickatellCom>(self).GetBalance(a.value(0).ToString(), a.value(1).ToString(), a.value(2).ToString()));
  });
  d.AddMethod(clickatell, QStringLiteral("GetMessageStatus"), [](TObject* self, TArgs& a) {
    return TVariant(Self<TClickatellCom>(self).GetMessageStatus(a.value(0).ToString(), a.value(1).ToString(),
                                                                a.value(2).ToString(), a.value(3).ToString()));
  });
}

// The handlers run long after this function has returned, so what they need is captured by value.
// Only the local helper "global" holds a reference to the dispatcher, and it is used only during
// registration.
void AddGlobals(TScriptDispatcher& d, const std::function<TIdHTTP*()>& client) {
  // A global function is a method registered under an empty class name; the dispatcher looks it up
  // the same way and does not walk any class chain for it.
  auto global = [&d](const char* name, TScriptDispatcher::TCall call) {
    d.AddMethod(QString(), QString::fromLatin1(name), std::move(call));
  };
  // The client function is copied into this closure, and the closure into each HTTP handler. It is
  // called at every request, so a client that is replaced or gone is noticed then. A missing
  // function and a null client both end as the same script error instead of a null dereference.
  auto http = [client]() -> TIdHTTP& {
    TIdHTTP* http = client ? client() : nullptr;
    if (!http) throw Exception(QStringLiteral("The HTTP client is not available"));
    return *http;
  };
  global("OpenURL", [](TObject*, TArgs& a) {
    OpenURL(a.value(0).ToString());
    return TVariant();
  });
  global("Last_Insert_id", [](TObject*, TArgs&) { return TVariant(GetLastInsertID()); });
  global("Total_changes", [](TObject*, TArgs&) { return TVariant(GetTotalChanges()); });
  global("HTTPGet", [http](TObject*, TArgs& a) {
    return TVariant(HTTPGet(http(), a.value(0).ToString(), a.value(1).ToBoolean()));
  });
  global("HTTPGetFile", [http](TObject*, TArgs& a) {
    return TVariant(HTTPGetFile(http(), a.value(0).ToString(), a.value(1).ToString(), a.value(2).ToBoolean()));
  });
  // The form fields come as a string list object; nil raises "Access violation", since HTTPPost
  // gets a reference.
  global("HTTPPost", [http](TObject*, TArgs& a) {
    return TVariant(HTTPPost(http(), a.value(0).ToString(), RequiredObjectArg<TStringList>(a.value(1))));
  });
  global("HTTPEncode", [](TObject*, TArgs& a) { return TVariant(HTTPEncode(a.value(0).ToString())); });
  // This one does not ask for the shared HTTP client, so it is not affected when that is missing.
  // The fourth argument is read as an integer, the others as strings.
  global("SendMail", [](TObject*, TArgs& a) {
    return TVariant(SendMail(a.value(0).ToString(), a.value(1).ToString(), a.value(2).ToString(),
                             a.value(3).ToInteger(), a.value(4).ToString(), a.value(5).ToString(),
                             a.value(6).ToString(), a.value(7).ToString(), a.value(8).ToString()));
  });
  global("ToWords", [](TObject*, TArgs& a) {
    return TVariant(
        ToWords(a.value(0).ToDouble(), a.value(1).ToString(), a.value(2).ToInteger(), a.value(3).ToBoolean()));
  });
  global("ToWordsRu", [](TObject*, TArgs& a) {
    return TVariant(
        ToWordsRu(a.value(0).ToDouble(), a.value(1).ToString(), a.value(2).ToInteger(), a.value(3).ToBoolean()));
  });
  // The script's name for this differs from the function behind it: the text goes through
  // EscapeSQLString, so the escaping is meant for SQL literals.
  global("escape_special_characters",
         [](TObject*, TArgs& a) { return TVariant(EscapeSQLString(a.value(0).ToString())); });
  // File times: kind 1 creation, 2 last write, 3 last access; the time goes back in FileTime.
  for (auto [name, kind] : {std::pair{"CreatedFileTime", 1}, {"ModifiedFileTime", 2}, {"AccessedFileTime", 3}})
    global(name, [kind = kind](TObject*, TArgs& a) {
      // The time starts from the value the script passed in, so when GetFileDateTime leaves it
      // alone, the script's variable gets its own value back.
      TDateTime time = a.value(1).ToDouble();
      const bool ok = GetFileDateTime(a.value(0).ToString(), time, kind);
      // Stored back whether or not the call succeeded; the script tells the cases apart by the
      // Boolean result. Without a second argument there is nowhere to put the time, and a[1] would
      // be out of range.
      if (a.size() > 1) a[1] = TVariant::FromDate(time);
      return TVariant(ok);
    });
  // The cast fixes the result as a 64-bit integer, whichever integer type GetFileSize returns.
  global("GetFileSize", [](TObject*, TArgs& a) { return TVariant(qint64(GetFileSize(a.value(0).ToString()))); });
  // Every file under the folder, at any depth, named by its path below it with backslashes.
  global("CompressDirectory", [](TObject*, TArgs& a) {
    QString folder = a.value(0).ToString();
    // The entry names below are cut at folder.size() + 1, which counts on exactly one separator
    // after the folder. "C:\docs\" becomes "C:\docs", 7 characters, so "C:\docs\a\b.txt" is cut at
    // 8 and gives "a\b.txt".
    if (folder.size() > 1 && (folder.endsWith(u'\\') || folder.endsWith(u'/'))) folder.chop(1);
    TStringList entries;
    ListFilesRecursive(folder, entries);
    // Two parallel lists: names[i] is the name in the pack for files[i], so both must be appended
    // to together.
    QStringList files, names;
    for (int i = 0; i < entries.Count(); ++i) {
      const QString path = entries[i];
      // Entries that are not regular files, such as folders, are left out. The native form of the
      // path serves only this check; the path as listed is what goes to CompressFiles.
      if (!QFileInfo(StoredPathToNative(path, QString())).isFile()) continue;
      files << path;
      names << path.mid(folder.size() + 1).replace(u'/', u'\\');
    }
    // Reached even when no file was found, with both lists empty.
    CompressFiles(files, names, a.value(1).ToString());
    return TVariant();
  });
  global("CompressFile", [](TObject*, TArgs& a) {
    const QString file = a.value(0).ToString();
    // The file is stored under its bare name: "C:\docs\a.txt" goes in as "a.txt", without its
    // folder.
    CompressFiles({file}, {ExtractFileName(file)}, a.value(1).ToString());
    return TVariant();
  });
  global("DecompressFiles", [](TObject*, TArgs& a) {
    DecompressFiles(a.value(0).ToString(), a.value(1).ToString());
    return TVariant();
  });
  // The interface's globals of the same name hide these standard routines; they do the same.
  for (const char* name :
       {"YearsBetween",    "MonthsBetween",  "WeeksBetween",        "DaysBetween",    "HoursBetween",
        "MinutesBetween",  "SecondsBetween", "MilliSecondsBetween", "IncMonth",       "ReplaceStr",
        "SplitString",     "PosEx",          "ExtractFilePath",     "ExtractFileDir", "ExtractFileDrive",
        "ExtractFileName", "ExtractFileExt", "ChangeFileExt",       "IntToHex",       "Power",
        "IntPower"})
    global(name, [routine = QString::fromLatin1(name)](TObject*, TArgs& a) {
      // Each closure owns its routine name as a QString made at registration, so the one lambda
      // body serves the whole list and every handler calls the routine it was registered under.
      return pascal::CallStandardRoutine(routine, a);
    });
}

}  // namespace

// Registering the same class and member twice keeps the later handler, because the tables are
// hashes filled with insert. The order of these calls therefore decides which group wins if two of
// them ever name the same member. Every registration also empties the dispatcher's lookup caches,
// so this belongs before the script runs, not in the middle of it.
void AddRuntimeHandlers(TScriptDispatcher& dispatcher, const std::function<TIdHTTP*()>& http) {
  AddRegExp(dispatcher);
  AddComPort(dispatcher);
  AddSmsGateways(dispatcher);
  AddDataHandlers(dispatcher);
  AddMailHandlers(dispatcher);
  AddGlobals(dispatcher, http);
  AddControlHandlers(dispatcher);
  AddFormHandlers(dispatcher);
  AddGridHandlers(dispatcher);
  AddMediaHandlers(dispatcher);
  AddWordHandlers(dispatcher);
  AddBrowserHandlers(dispatcher);
  AddChartHandlers(dispatcher);
}

}  // namespace kelvat
