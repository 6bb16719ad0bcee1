// The five forms the program block creates, and the fixed dialogs whose own work belongs to other
// parts of the runtime: the picture preview is the picture fields' own (forms/), the Options
// dialog and the MySQL login are the configuration layer's own (data/).
#pragma once

#include "data/frmMySQLLogin.h"
#include "data/frmOptionsKelvat.h"
#include "forms/TfrmKelvatImageViewer.h"
#include "platform/vcl/Forms.h"

class TfrmMainKelvat;
class TfrmKelvatAbout;

extern TfrmMainKelvat* frmMainKelvat;
extern TfrmKelvatAbout* frmKelvatAbout;
