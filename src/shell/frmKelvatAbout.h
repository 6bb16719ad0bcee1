// TfrmKelvatAbout: the About box of the main menu. The product's picture on the left; on the
// right a link naming the designer tool and its version, a second line, a separating line and
// an OK button. The link opens the maker's web page with the desktop.
#pragma once

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

class TButton;
class TLabel;

class TfrmKelvatAbout : public TForm {
  KELVAT_CLASS(TfrmKelvatAbout)
public:
  explicit TfrmKelvatAbout(TComponent* AOwner);

  TImage* Image1;
  TLinkLabel* LinkLabel1;
  TLabel* Label1;
  TPanel* Bevel1;
  TButton* Button1;

  void Button1Click(TObject* Sender);
  void LinkLabel1LinkClick(TObject* Sender, const QString& Link, TSysLinkType LinkType);

  // The maker's web page the link opens; an address of the About box's own, not of the
  // application.
  static QString WebAddress();

protected:
  void DoShow() override;

private:
  bool FArtworkDrawn = false;
};
