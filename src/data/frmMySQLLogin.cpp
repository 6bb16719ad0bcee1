// The MySQL login dialog's layout and handlers.
#include "data/frmMySQLLogin.h"

#include "data/DatabaseGlobals.h"
#include "data/DialogLayout.h"
#include "platform/db/MySQLConnection.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/UserInterface.h"

// Logs in to a MySQL server and lets the user pick a database there, or create one when the list
// is empty. Connect loads the stored fields and runs the form modally, and FormShow puts the focus
// on the first empty field. Opening the database list and pressing Connect both go through
// ConnectWithFields, which logs in without a database, and then FillDatabaseList. Only
// bConnectClick ends the dialog with mrOk, once the chosen name is in the list; it then selects
// the database and saves the fields. The handlers share one connection, so each login replaces the
// session before it.
TfrmMySQLLogin* frmMySQLLogin = nullptr;

namespace {

// The longest identifier the server accepts, in characters.
constexpr int MaxDatabaseNameLength = 64;

// The caption's top is three pixels below that of the field it belongs to, which lines up the two
// texts: 32 against 29 for the server, 59 against 56 for the port.
TLabel* FieldLabel(TfrmMySQLLogin* form, TWinControl* parent, const char* name, int top, const char* text) {
  auto* label = PlaceControl<TLabel>(form, parent, name, 24, top, 70, 13);
  label->SetCaption(QString::fromLatin1(text));
  return label;
}

}  // namespace

// Every check only clears the flag, so one error reports the name whichever rule it breaks.
// bConnectClick passes the typed name straight in and relies on the exception to stop before any
// statement is sent.
QString CreateDatabaseSQL(const QString& name) {
  bool quotable = !name.isEmpty() && name.size() <= MaxDatabaseNameLength && !name.endsWith(QLatin1Char(' '));
  // A QChar is one UTF-16 unit, and a character outside the Basic Multilingual Plane arrives as
  // two surrogates. Refusing those also makes the length test above count characters, since each
  // remaining unit is one.
  for (const QChar c : name)
    if (c.isNull() || c.isSurrogate()) quotable = false;
  if (!quotable) throw EConvertError(QStringLiteral("'%1' is not a valid database name").arg(name));
  // Doubling keeps a back quote inside the name from ending the identifier: a`b gives CREATE
  // DATABASE `a``b` with the character set after it.
  QString quoted = name;
  quoted.replace(QLatin1Char('`'), QStringLiteral("``"));
  return QStringLiteral("CREATE DATABASE `") + quoted + QStringLiteral("` DEFAULT CHARACTER SET utf8;");
}

// Built once, on the first call. It publishes the handlers by name for look-ups through the class
// information; the constructor wires the same four directly, so a renamed handler has to change in
// both places.
const TClassInfo& TfrmMySQLLogin::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TfrmMySQLLogin>(QStringLiteral("TfrmMySQLLogin"), &TForm::StaticClassInfo())
          .Method(QStringLiteral("FormShow"), &TfrmMySQLLogin::FormShow)
          .Method(QStringLiteral("bConnectClick"), &TfrmMySQLLogin::bConnectClick)
          .Method(QStringLiteral("bCancelClick"), &TfrmMySQLLogin::bCancelClick)
          .Method(QStringLiteral("cbDatabaseDropDown"), &TfrmMySQLLogin::cbDatabaseDropDown)
          .Build();
  return info;
}

TfrmMySQLLogin::TfrmMySQLLogin(TComponent* AOwner) : TForm(AOwner) {
  SetName(QStringLiteral("frmMySQLLogin"));
  SetCaption(QStringLiteral("Connect"));
  SetBorderStyle(bsSingle);
  SetBorderIcons(BorderIconSet(biSystemMenu));
  SetPosition(poScreenCenter);
  SetClientWidth(361);
  SetClientHeight(288);
  Font()->SetName(QStringLiteral("Tahoma"));
  Font()->SetSize(8);

  Panel1 = PlaceControl<TPanel>(this, this, "Panel1", 16, 17, 329, 255);
  Panel1->SetBevelOuter(bvRaised);
  Panel1->SetBevelInner(bvLowered);
  Panel1->SetShowCaption(false);

  // The rows are 27 pixels apart, for the captions here and for the fields below; a new row must
  // keep that step in both columns.
  Label1 = FieldLabel(this, Panel1, "Label1", 32, "Server (host)");
  Label2 = FieldLabel(this, Panel1, "Label2", 59, "Port");
  Label3 = FieldLabel(this, Panel1, "Label3", 86, "User");
  Label4 = FieldLabel(this, Panel1, "Label4", 113, "Password");
  Label5 = FieldLabel(this, Panel1, "Label5", 140, "Database");

  edServer = PlaceControl<TEdit>(this, Panel1, "edServer", 104, 29, 193, 21);
  edPort = PlaceControl<TEdit>(this, Panel1, "edPort", 104, 56, 193, 21);
  edPort->SetNumbersOnly(true);
  // Shown only until SetFields runs, which replaces it with the stored port, even an empty one.
  edPort->SetText(QStringLiteral("3306"));
  edUser = PlaceControl<TEdit>(this, Panel1, "edUser", 104, 83, 193, 21);
  edPassword = PlaceControl<TEdit>(this, Panel1, "edPassword", 104, 110, 193, 21);
  edPassword->SetPasswordChar(QLatin1Char('*'));
  cbDatabase = PlaceControl<TComboBox>(this, Panel1, "cbDatabase", 104, 137, 193, 21);
  // Opening the list logs in with the fields as they stand, so the names come from the server the
  // user has just typed.
  cbDatabase->OnDropDown = [this](TObject* sender) { cbDatabaseDropDown(sender); };

  bConnect = PlaceControl<TButton>(this, Panel1, "bConnect", 113, 211, 89, 25);
  bConnect->SetCaption(QStringLiteral("Connect"));
  bConnect->SetDefault(true);
  bConnect->OnClick = [this](TObject* sender) { bConnectClick(sender); };
  bCancel = PlaceControl<TButton>(this, Panel1, "bCancel", 208, 211, 89, 25);
  bCancel->SetCaption(QStringLiteral("Cancel"));
  bCancel->SetCancel(true);
  bCancel->OnClick = [this](TObject* sender) { bCancelClick(sender); };

  chbSavePassword = PlaceControl<TCheckBox>(this, Panel1, "chbSavePassword", 200, 171, 97, 17);
  chbSavePassword->SetCaption(QStringLiteral("Save password"));
  chbSavePassword->SetAlignment(taLeftJustify);

  // The check box sits below the buttons in the tab sequence although it stands above them.
  edServer->SetTabOrder(0);
  edPort->SetTabOrder(1);
  edUser->SetTabOrder(2);
  edPassword->SetTabOrder(3);
  cbDatabase->SetTabOrder(4);
  bConnect->SetTabOrder(5);
  bCancel->SetTabOrder(6);
  chbSavePassword->SetTabOrder(7);

  OnShow = [this](TObject* sender) { FormShow(sender); };
}

// Resolved at each call, so a connection given through SetConnection later takes effect at once.
// The form does not own either one.
TMySQLConnection& TfrmMySQLLogin::Connection() const { return FConnection ? *FConnection : ::MySQLConnection(); }

// The password is copied even when SavePassword is off; whoever receives the record has to heed
// the flag.
TMySQLLoginSettings TfrmMySQLLogin::Fields() const {
  TMySQLLoginSettings fields;
  fields.Server = edServer->Text();
  fields.Port = edPort->Text();
  fields.User = edUser->Text();
  fields.Database = cbDatabase->Text();
  fields.SavePassword = chbSavePassword->Checked();
  fields.Password = edPassword->Text();
  return fields;
}

// Not an exact mirror of Fields: a password that came without SavePassword is dropped and the box
// is left empty, which makes FormShow stop there if the fields before it are filled.
void TfrmMySQLLogin::SetFields(const TMySQLLoginSettings& fields) {
  edServer->SetText(fields.Server);
  edPort->SetText(fields.Port);
  edUser->SetText(fields.User);
  cbDatabase->SetText(fields.Database);
  chbSavePassword->SetChecked(fields.SavePassword);
  edPassword->SetText(fields.SavePassword ? fields.Password : QString());
}

// The fields must be filled before ShowModal, because FormShow looks for the first empty one as
// the dialog appears.
bool TfrmMySQLLogin::Connect() {
  SetFields(MySQLLoginFields);
  return ShowModal() == mrOk;
}

// Runs anew for each drop-down and each press of Connect. A failed login leaves by exception, so
// the callers' next steps do not run; the callers still check Connected afterwards.
void TfrmMySQLLogin::ConnectWithFields() {
  TMySQLConnection& connection = Connection();
  // An open session belongs to what the fields held before: connecting again must log in with
  // what they hold now, or a wrong password would pass on the old session.
  connection.Disconnect();
  connection.SetServer(edServer->Text());
  connection.SetPort(StrToInt(edPort->Text()));
  connection.SetUsername(edUser->Text());
  connection.SetPassword(edPassword->Text());
  // No database is named at login, since the user may not have chosen one yet or the server may
  // have none. bConnectClick sets it once the name is found in the list.
  connection.SetDatabase(QString());
  // A server that accepts the link and then says nothing must not hold the dialog for the
  // connection's longer query time-out; later sessions keep that one.
  const int connectTimeout = connection.ConnectTimeout();
  const int readTimeout = connection.ReadTimeout();
  // Both limits are lowered for this login only and put back on success and on failure alike; the
  // connection is shared, and the short limit would otherwise stay for later queries.
  connection.SetConnectTimeout(FLoginTimeout);
  connection.SetReadTimeout(FLoginTimeout);
  try {
    connection.Connect();
  } catch (...) {
    connection.SetConnectTimeout(connectTimeout);
    connection.SetReadTimeout(readTimeout);
    throw;
  }
  connection.SetConnectTimeout(connectTimeout);
  connection.SetReadTimeout(readTimeout);
}

void TfrmMySQLLogin::FormShow(TObject* Sender) {
  Q_UNUSED(Sender);
  const QList<TWinControl*> fields{edServer, edPort, edUser, edPassword, cbDatabase};
  for (TWinControl* field : fields) {
    // The combo box is the one entry of the list that is not a TEdit, so it is told apart before
    // the cast.
    const QString text = field == cbDatabase ? cbDatabase->Text() : static_cast<TEdit*>(field)->Text();
    if (text.isEmpty()) {
      // The focus moves only if the field can take it now; the active control is set in either
      // case.
      if (field->CanFocus()) field->SetFocus();
      SetActiveControl(field);
      return;
    }
  }
}

// Needs an open session. The server's own schemas are left out in any letter case, so an empty
// list means that there is no database to choose, which is what bConnectClick tests before it
// offers to create one.
void TfrmMySQLLogin::FillDatabaseList() {
  const QStringList names = Connection().GetDatabaseNames();
  TStringList* items = cbDatabase->Items();
  items->BeginUpdate();
  items->Clear();
  for (const QString& name : names) {
    const QString lower = name.toLower();
    if (lower == QLatin1String("information_schema") || lower == QLatin1String("mysql") ||
        lower == QLatin1String("performance_schema"))
      continue;
    items->Add(name);
  }
  items->EndUpdate();
}

void TfrmMySQLLogin::cbDatabaseDropDown(TObject* Sender) {
  Q_UNUSED(Sender);
  ConnectWithFields();
  if (Connection().Connected()) FillDatabaseList();
}

void TfrmMySQLLogin::bConnectClick(TObject* Sender) {
  Q_UNUSED(Sender);
  ConnectWithFields();
  TMySQLConnection& connection = Connection();
  if (!connection.Connected()) return;
  // Filled again even if the list was opened before, because the fields may now name another
  // server.
  FillDatabaseList();
  if (cbDatabase->Items()->Count() == 0 &&
      UI().MessageDlg(this, QStringLiteral("Error"),
                      QStringLiteral("On the server has not yet created a database. Create it now?"),
                      TMsgDlgType::mtNone, mbYesNo) == mrYes) {
    const QString name = UI().InputBox(QStringLiteral("Create database"), QStringLiteral("Enter name of database"),
                                       QStringLiteral("pvn"));
    connection.ExecSQL(CreateDatabaseSQL(name));
    // The list is read back from the server, so the new name passes the test below only if the
    // server reports it. A server that changes the letter case of names can return it spelled
    // differently.
    FillDatabaseList();
    cbDatabase->SetItemIndex(cbDatabase->Items()->IndexOf(name));
    cbDatabase->SetText(name);
  }
  // Read after the creation step, so a database just made goes through the same test as one picked
  // or typed.
  const QString database = cbDatabase->Text();
  if (cbDatabase->Items()->IndexOf(database) >= 0) {
    connection.SetDatabase(database);
    SetModalResult(mrOk);
    MySQLLoginFields = Fields();
    SaveMySQLSettings(MySQLLoginFields);
  } else if (database.isEmpty()) {
    UI().ShowMessage(QStringLiteral("Please select a database."));
    cbDatabase->SetDroppedDown(true);
  } else {
    UI().ShowMessage(QStringLiteral("Database ") + database + QStringLiteral(" not found."));
  }
}

void TfrmMySQLLogin::bCancelClick(TObject* Sender) {
  Q_UNUSED(Sender);
  // Opening the list may already have logged in, and that session must not outlive a cancelled
  // dialog.
  Connection().Disconnect();
  SetModalResult(mrCancel);
}
