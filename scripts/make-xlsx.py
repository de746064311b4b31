#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
"""Writes a CSV file (UTF-8) as an Office Open XML workbook, the way Excel stores
one: texts in the shared-string table, numbers as numbers, fixed timestamps so that
the same input always gives the same bytes.

  make-xlsx.py INPUT.csv OUTPUT.xlsx [--sheet NAME] [--first-sheet NAME]

--first-sheet puts a sheet of that name holding one note before the questions, so
that a reader must be told which sheet to take.
"""
import argparse
import csv
import re
import zipfile
from xml.sax.saxutils import escape

NUMBER = re.compile(r"^-?(0|[1-9][0-9]{0,14})(\.[0-9]+)?$")
STAMP = (2024, 1, 1, 0, 0, 0)


def column_name(index):
    name = ""
    index += 1
    while index:
        index, rest = divmod(index - 1, 26)
        name = chr(ord("A") + rest) + name
    return name


def sheet_xml(rows, strings, lookup):
    out = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
           '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
           'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheetData>']
    for r, row in enumerate(rows, start=1):
        cells = []
        for c, value in enumerate(row):
            if value == "":
                continue
            ref = f"{column_name(c)}{r}"
            if NUMBER.match(value):
                cells.append(f'<c r="{ref}"><v>{value}</v></c>')
            else:
                if value not in lookup:
                    lookup[value] = len(strings)
                    strings.append(value)
                cells.append(f'<c r="{ref}" t="s"><v>{lookup[value]}</v></c>')
        if cells:
            out.append(f'<row r="{r}">' + "".join(cells) + "</row>")
    out.append("</sheetData></worksheet>")
    return "".join(out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("input")
    parser.add_argument("output")
    parser.add_argument("--sheet", default="Sheet1")
    parser.add_argument("--first-sheet")
    args = parser.parse_args()

    with open(args.input, encoding="utf-8-sig", newline="") as source:
        rows = list(csv.reader(source))

    strings, lookup = [], {}
    sheets = []
    if args.first_sheet:
        sheets.append((args.first_sheet, sheet_xml([["See the next sheet for the questions."]], strings, lookup)))
    sheets.append((args.sheet, sheet_xml(rows, strings, lookup)))

    def part(archive, name, text):
        info = zipfile.ZipInfo(name, STAMP)
        info.compress_type = zipfile.ZIP_DEFLATED
        archive.writestr(info, text.encode("utf-8"))

    main_ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    rel_ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    pkg_rel_ns = "http://schemas.openxmlformats.org/package/2006/relationships"
    head = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    with zipfile.ZipFile(args.output, "w") as archive:
        overrides = "".join(
            f'<Override PartName="/xl/worksheets/sheet{i}.xml" ContentType="application/'
            f'vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
            for i in range(1, len(sheets) + 1))
        part(archive, "[Content_Types].xml", head +
             '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
             '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
             '<Default Extension="xml" ContentType="application/xml"/>'
             '<Override PartName="/xl/workbook.xml" ContentType="application/'
             'vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>' + overrides +
             '<Override PartName="/xl/sharedStrings.xml" ContentType="application/'
             'vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
             '<Override PartName="/xl/styles.xml" ContentType="application/'
             'vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/></Types>')
        part(archive, "_rels/.rels", head + f'<Relationships xmlns="{pkg_rel_ns}">'
             f'<Relationship Id="rId1" Type="{rel_ns}/officeDocument" Target="xl/workbook.xml"/></Relationships>')
        sheet_list = "".join(f'<sheet name="{escape(name, {chr(34): "&quot;"})}" sheetId="{i}" r:id="rId{i}"/>'
                             for i, (name, _) in enumerate(sheets, start=1))
        part(archive, "xl/workbook.xml", head + f'<workbook xmlns="{main_ns}" xmlns:r="{rel_ns}">'
             f'<sheets>{sheet_list}</sheets></workbook>')
        relations = "".join(f'<Relationship Id="rId{i}" Type="{rel_ns}/worksheet" Target="worksheets/sheet{i}.xml"/>'
                            for i in range(1, len(sheets) + 1))
        n = len(sheets)
        part(archive, "xl/_rels/workbook.xml.rels", head + f'<Relationships xmlns="{pkg_rel_ns}">{relations}'
             f'<Relationship Id="rId{n + 1}" Type="{rel_ns}/sharedStrings" Target="sharedStrings.xml"/>'
             f'<Relationship Id="rId{n + 2}" Type="{rel_ns}/styles" Target="styles.xml"/></Relationships>')
        for i, (_, xml) in enumerate(sheets, start=1):
            part(archive, f"xl/worksheets/sheet{i}.xml", xml)
        items = "".join(f'<si><t xml:space="preserve">{escape(text)}</t></si>' for text in strings)
        part(archive, "xl/sharedStrings.xml", head + f'<sst xmlns="{main_ns}" count="{len(strings)}" '
             f'uniqueCount="{len(strings)}">{items}</sst>')
        part(archive, "xl/styles.xml", head + f'<styleSheet xmlns="{main_ns}"><fonts count="1"><font><sz val="11"/>'
             '<name val="Calibri"/></font></fonts><fills count="1"><fill><patternFill patternType="none"/></fill>'
             '</fills><borders count="1"><border/></borders><cellStyleXfs count="1"><xf/></cellStyleXfs>'
             '<cellXfs count="1"><xf/></cellXfs></styleSheet>')


if __name__ == "__main__":
    main()
