#!/usr/bin/python3
"""Reads a workbook the way a spreadsheet program would and prints what it holds as JSON.

  workbook_peer.py FILE

prints {"rows": R, "columns": C, "selection": "A1", "active": "A1", "sheets": N,
"cells": [[{"value": ..., "type": "s"|"n"|"d"|"b"|"f", "format": "...", "fill": "FFC8C8C8"|null,
"borders": ["thin", ...], "shrink": true}, ...], ...], "merged": ["A1:C1", ...]}; dates are written in
ISO form.
"""
import datetime
import json
import sys

import openpyxl


def describe(cell):
    value = cell.value
    if isinstance(value, (datetime.datetime, datetime.date, datetime.time)):
        value = value.isoformat()
    fill = cell.fill.fgColor.rgb if cell.fill is not None and cell.fill.fill_type == "solid" else None
    border = cell.border
    return {
        "value": value,
        "type": cell.data_type,
        "format": cell.number_format,
        "fill": fill,
        "borders": [side.style for side in (border.left, border.right, border.top, border.bottom)],
        "shrink": bool(cell.alignment.shrink_to_fit),
    }


def main():
    book = openpyxl.load_workbook(sys.argv[1])
    sheet = book.worksheets[0]
    selection = sheet.sheet_view.selection
    print(json.dumps({
        "sheets": len(book.worksheets),
        "rows": sheet.max_row,
        "columns": sheet.max_column,
        "active": sheet.active_cell,
        "selection": selection[0].sqref if selection else "A1",
        "cells": [[describe(c) for c in row] for row in sheet.iter_rows()],
        "merged": sorted(str(r) for r in sheet.merged_cells.ranges),
    }))


if __name__ == "__main__":
    main()
