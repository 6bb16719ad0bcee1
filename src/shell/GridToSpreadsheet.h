// The grid-to-spreadsheet action: a record grid's shown columns and all its rows written into a
// new workbook file in the run's private folder, which the desktop then opens in the user's
// spreadsheet program, where it stays open for the user to keep or drop.
#pragma once

#include "platform/rtl/WorkbookFormat.h"

#include <QString>

class TComponent;
class TForm;
class TNextGrid;

// The adbGridToExcel action of a button on form, with the component its dbResultControl names
// there (null when none). Without a desktop program for spreadsheet files the user is told so and
// nothing is written. True when the export ran and the click goes on to its after-click
// procedure; false when the action ends: no program, no grid, or no shown column. A file that
// cannot be written or opened raises an exception, which the default handler shows.
bool GridToSpreadsheet(TForm* form, TComponent* resultControl);

// Writes the grid's shown columns into a new workbook at fileName: the header captions in a grey,
// bordered first row, then every row, each cell by its column's kind (numbers and dates as values
// in the column's format, everything else as text, never as a formula), every cell bordered and
// shrunk to fit, A1 selected. Raises EWriteError when the workbook cannot be written.
void WriteGridWorkbook(const TNextGrid& grid, const QString& fileName);

// Whether the desktop has a program for spreadsheet files: what xdg-mime names as the default
// application for the workbook type. Run directly, never through a shell.
bool DesktopHasSpreadsheetProgram();
