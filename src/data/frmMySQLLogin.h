// The MySQL login dialog: server, port, user, password and database of the main form's MySQL
// connection, with the server's database list, the offer to create a database on an empty server,
// and the saving of the choices into settings.ini once connected. Its texts are English only.
#pragma once

#include "data/SettingsStore.h"
#include "platform/vcl/Forms.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TMySQLConnection;
class TPanel;

// The CREATE DATABASE statement for a name the user typed: the name between back quotes with every
// back quote doubled. A name the server could never take (empty, longer than 64 characters, a NUL,
// a character outside the Basic Multilingual Plane, a trailing space) raises EConvertError.
QString CreateDatabaseSQL(const QString& name);

class TfrmMySQLLogin : public TForm {
  KELVAT_CLASS(TfrmMySQLLogin)
public:
  explicit TfrmMySQLLogin(TComponent* AOwner);

  // Shows the dialog modally with the fields start-up read (MySQLLoginFields); True when the user
  // connected to an existing database, False on Cancel, Esc or the close box.
  bool Connect();
  void FillDatabaseList();

  // The connection the dialog opens; the data layer's installed MySQL connection when unset.
  void SetConnection(TMySQLConnection* connection) { FConnection = connection; }
  TMySQLConnection& Connection() const;
  // Seconds that connecting and the server's first answers may take before the dialog gives up.
  int LoginTimeout() const { return FLoginTimeout; }
  void SetLoginTimeout(int seconds) { FLoginTimeout = seconds; }

  // The fields as the settings store reads and writes them.
  TMySQLLoginSettings Fields() const;
  void SetFields(const TMySQLLoginSettings& fields);

  void FormShow(TObject* Sender);
  void bConnectClick(TObject* Sender);
  void bCancelClick(TObject* Sender);
  void cbDatabaseDropDown(TObject* Sender);

  TPanel* Panel1;
  TLabel* Label1;
  TLabel* Label2;
  TLabel* Label3;
  TLabel* Label4;
  TLabel* Label5;
  TEdit* edServer;
  TEdit* edPort;
  TEdit* edUser;
  TEdit* edPassword;
  TComboBox* cbDatabase;
  TCheckBox* chbSavePassword;
  TButton* bConnect;
  TButton* bCancel;

private:
  void ConnectWithFields();

  TMySQLConnection* FConnection = nullptr;
  int FLoginTimeout = 10;
};

extern TfrmMySQLLogin* frmMySQLLogin;
