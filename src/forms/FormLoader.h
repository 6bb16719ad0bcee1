// The form-definition loader: builds the application's forms out of forms.xml at start-up. The
// first element under "main" configures the main form, which already exists; every further
// element becomes a TAForm of that name, owned by the application object. Each form's
// attributes go through the type information, its events to the main form's relay methods.
#pragma once

#include <QString>

class TAForm;
class TComponent;

// Loads fileName (the application folder + "forms.xml") onto mainForm and creates the further
// forms; sets ScriptEnabled and DisableConnectDialog (forms/StartupFlags.h). Nothing is caught:
// an error ends loading where it happens, with a message that names the file, the form and the
// attribute or element, and propagates; what was made before it stays.
void LoadForms(TAForm* mainForm, const QString& fileName);

// Selects the starting tab (its dbTabIndex) of every page control that form owns.
void ActivatePageTabs(TComponent* form);
