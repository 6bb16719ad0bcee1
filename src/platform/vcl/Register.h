// Registers every class of the visual class library with the class registry, so the form loader
// and the script engine can find and create them by name ("TButton", "TForm" ...).
#pragma once

void RegisterVclClasses();
