#!/usr/bin/python3
"""Prints what a spreadsheet reader finds in a workbook, as JSON: the sheet
names and, for the first sheet, its extent and every cell's value and type.
Used by the export tests to read a written workbook with a reader of its own."""
import json
import sys

import openpyxl

# Opened as a stream: by name the reader would refuse the ".xls" extension
# whatever the contents.
with open(sys.argv[1], "rb") as stream:
    book = openpyxl.load_workbook(stream)
    sheet = book.worksheets[0]
    rows = []
    for row in sheet.iter_rows():
        rows.append([{"value": cell.value, "type": cell.data_type} for cell in row])
json.dump({"sheets": book.sheetnames, "dimensions": sheet.dimensions, "rows": rows},
          sys.stdout, ensure_ascii=False)
