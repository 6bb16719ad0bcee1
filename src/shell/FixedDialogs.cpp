// The globals of the forms the shell defines.
#include "shell/FixedDialogs.h"

TfrmMainKelvat* frmMainKelvat = nullptr;
TfrmKelvatAbout* frmKelvatAbout = nullptr;
