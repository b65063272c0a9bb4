#!/usr/bin/env python3
"""Writes the small workbooks the spreadsheet reader tests open, in the
formats the tests cannot write themselves (libxlsxwriter writes only .xlsx):

  sample.xls      a legacy Excel 97-2003 workbook (BIFF8 in an OLE compound
                  file): sheets "材料" and "空表"
  sample.ods      an OpenDocument spreadsheet with the same cells, and
                  column B 2.5 cm wide
  encrypted.xls   a BIFF8 workbook carrying a FILEPASS record, the mark of a
                  workbook protected with an opening password
  encrypted.xlsx  an OLE compound file with the EncryptionInfo and
                  EncryptedPackage streams, the way Excel 2007 and later save
                  a workbook with an opening password
  web-export.xlsx an .xlsx laid out the way web exporters and script
                  libraries write it: no shared-string table, texts as
                  formula strings (t="str"), dates as ISO texts (t="d"),
                  booleans and errors as their own types; sheets "材料"
                  (the material rows below) and "类型" (one cell of every
                  type, see TYPE_CELLS)
  unreadable.xlsx the sheet "材料" of web-export.xlsx with cells whose
                  content is no value of their type (see BAD_ROWS)

The sheet "材料" holds (row 1 the titles):

  材料   详细名称  市价   日期         注销
  M001   拉链      12.5   2024-03-05   FALSE
  M002   纽扣      3      2024-12-31   TRUE

with the dates as date cells and the last column as boolean cells.

Only the Python standard library is used; the files are written from the
published layouts of the formats. The build does not run this script; its
output is committed under tests/data/.

Usage: tools/make_sheet_fixtures.py OUTPUT_FOLDER
"""

import datetime
import os
import struct
import sys
import zipfile

TITLES = ["材料", "详细名称", "市价", "日期", "注销"]
ROWS = [
    ["M001", "拉链", 12.5, datetime.date(2024, 3, 5), False],
    ["M002", "纽扣", 3, datetime.date(2024, 12, 31), True],
]

# ---------------------------------------------------------------- OLE file

ENDOFCHAIN = 0xFFFFFFFE
FREESECT = 0xFFFFFFFF
FATSECT = 0xFFFFFFFD
NOSTREAM = 0xFFFFFFFF
SECTOR = 512


def dir_entry(name, kind, start, size, child=NOSTREAM, right=NOSTREAM):
    encoded = name.encode("utf-16-le") + b"\0\0" if name else b""
    return (encoded.ljust(64, b"\0")
            + struct.pack("<HBB", len(encoded), kind, 1)
            + struct.pack("<III", NOSTREAM, right, child)
            + b"\0" * 16 + struct.pack("<I", 0) + b"\0" * 16
            + struct.pack("<IQ", start, size))


def compound_file(streams):
    """An OLE compound file (version 3, 512-byte sectors) holding `streams`,
    a list of (name, bytes). Every stream is padded to the 4096-byte cutoff
    so that it lives in ordinary sectors and no mini stream is needed."""
    padded = [(n, d.ljust(max(len(d), 4096), b"\0")) for n, d in streams]
    fat = [FATSECT, ENDOFCHAIN]  # sector 0: the FAT, sector 1: the directory
    starts = []
    for _, data in padded:
        count = (len(data) + SECTOR - 1) // SECTOR
        first = len(fat)
        starts.append(first)
        fat.extend(range(first + 1, first + count))
        fat.append(ENDOFCHAIN)
    assert len(fat) <= SECTOR // 4
    fat.extend([FREESECT] * (SECTOR // 4 - len(fat)))

    entries = [dir_entry("Root Entry", 5, ENDOFCHAIN, 0, child=1)]
    for i, ((name, data), start) in enumerate(zip(padded, starts)):
        right = i + 2 if i + 1 < len(padded) else NOSTREAM
        entries.append(dir_entry(name, 2, start, len(data), right=right))
    while len(entries) % 4:
        entries.append(dir_entry("", 0, 0, 0))
    directory = b"".join(entries)
    assert len(directory) == SECTOR

    header = (b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\0" * 16
              + struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + b"\0" * 6
              + struct.pack("<IIIIIIIII", 0, 1, 1, 0, 4096, ENDOFCHAIN, 0,
                            ENDOFCHAIN, 0)
              + struct.pack("<I", 0) + struct.pack("<I", FREESECT) * 108)
    assert len(header) == SECTOR
    body = b"".join(d.ljust((len(d) + SECTOR - 1) // SECTOR * SECTOR, b"\0")
                    for _, d in padded)
    return header + struct.pack("<%dI" % (SECTOR // 4), *fat) + directory + body

# ---------------------------------------------------------------- BIFF8

XF_CELL = 15
XF_DATE = 16


def record(kind, data=b""):
    return struct.pack("<HH", kind, len(data)) + data


def bof(dt):
    return record(0x0809, struct.pack("<HHHHII", 0x0600, dt, 0x0DBB, 0x07CC, 0, 6))


def unicode_string(text, length_bytes):
    encoded = text.encode("utf-16-le")
    fmt = "<BB" if length_bytes == 1 else "<HB"
    return struct.pack(fmt, len(text), 1) + encoded


def excel_serial(day):
    return float((day - datetime.date(1899, 12, 30)).days)


def biff_workbook(encrypted=False):
    strings = []

    def sst_index(text):
        if text not in strings:
            strings.append(text)
        return strings.index(text)

    cells = b""
    grid = [TITLES] + ROWS
    for r, values in enumerate(grid):
        for c, value in enumerate(values):
            if isinstance(value, bool):
                cells += record(0x0205, struct.pack("<HHHBB", r, c, XF_CELL, int(value), 0))
            elif isinstance(value, datetime.date):
                cells += record(0x0203, struct.pack("<HHHd", r, c, XF_DATE, excel_serial(value)))
            elif isinstance(value, (int, float)):
                cells += record(0x0203, struct.pack("<HHHd", r, c, XF_CELL, float(value)))
            else:
                cells += record(0x00FD, struct.pack("<HHHI", r, c, XF_CELL, sst_index(value)))
    dimensions = record(0x0200, struct.pack("<IIHHH", 0, len(grid), 0, len(TITLES), 0))
    sheet1 = bof(0x0010) + dimensions + cells + record(0x000A)
    sheet2 = (bof(0x0010) + record(0x0200, struct.pack("<IIHHH", 0, 0, 0, 0, 0))
              + record(0x000A))

    font = record(0x0031, struct.pack("<HHHHHBBBB", 200, 0, 0x7FFF, 400, 0, 0, 0, 0, 0)
                  + unicode_string("Arial", 1))
    # 15 style formats, then the cell formats: general, and the built-in
    # date format 14.
    xf_style = record(0x00E0, struct.pack("<HHHBBBBIIH", 0, 0, 0xFFF5, 0x20, 0, 0, 0, 0, 0, 0x20C0))
    xf_cell = record(0x00E0, struct.pack("<HHHBBBBIIH", 0, 0, 0x0001, 0x20, 0, 0, 0, 0, 0, 0x20C0))
    xf_date = record(0x00E0, struct.pack("<HHHBBBBIIH", 0, 14, 0x0001, 0x20, 0, 0, 0, 0, 0, 0x20C0))
    sst_body = struct.pack("<II", len(strings), len(strings)) + b"".join(
        unicode_string(s, 2) for s in strings)

    def globals_with(offsets):
        parts = [bof(0x0005)]
        if encrypted:
            # RC4 encryption header: version 1.1, salt, verifier and hash.
            parts.append(record(0x002F, struct.pack("<HHH", 1, 1, 1) + bytes(range(48))))
        parts += [record(0x0042, struct.pack("<H", 1200)), record(0x0022, struct.pack("<H", 0)),
                  font, font, font, font, font]
        parts += [xf_style] * 15 + [xf_cell, xf_date]
        for name, offset in zip(["材料", "空表"], offsets):
            parts.append(record(0x0085, struct.pack("<IBB", offset, 0, 0)
                                + unicode_string(name, 1)))
        parts += [record(0x00FC, sst_body), record(0x000A)]
        return b"".join(parts)

    size = len(globals_with([0, 0]))
    globals_part = globals_with([size, size + len(sheet1)])
    return globals_part + sheet1 + sheet2


def write_xls(path, encrypted=False):
    stream = biff_workbook(encrypted)
    with open(path, "wb") as f:
        f.write(compound_file([("Workbook", stream)]))

# ---------------------------------------------------------------- ODS


def ods_cell(value):
    if isinstance(value, bool):
        text = "TRUE" if value else "FALSE"
        return ('<table:table-cell office:value-type="boolean" office:boolean-value="%s">'
                "<text:p>%s</text:p></table:table-cell>" % (str(value).lower(), text))
    if isinstance(value, datetime.date):
        iso = value.isoformat()
        return ('<table:table-cell office:value-type="date" office:date-value="%s">'
                "<text:p>%s</text:p></table:table-cell>" % (iso, iso))
    if isinstance(value, (int, float)):
        return ('<table:table-cell office:value-type="float" office:value="%s">'
                "<text:p>%s</text:p></table:table-cell>" % (value, value))
    return ('<table:table-cell office:value-type="string"><text:p>%s</text:p>'
            "</table:table-cell>" % value)


def write_ods(path):
    rows = "".join("<table:table-row>%s</table:table-row>" % "".join(ods_cell(v) for v in r)
                   for r in [TITLES] + ROWS)
    content = (
        '<?xml version="1.0" encoding="UTF-8"?>'
        '<office:document-content'
        ' xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"'
        ' xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"'
        ' xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"'
        ' xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"'
        ' xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"'
        ' office:version="1.2">'
        "<office:automatic-styles>"
        '<style:style style:name="co1" style:family="table-column">'
        '<style:table-column-properties style:column-width="2.258cm"/></style:style>'
        '<style:style style:name="co2" style:family="table-column">'
        '<style:table-column-properties style:column-width="2.5cm"/></style:style>'
        "</office:automatic-styles>"
        "<office:body><office:spreadsheet>"
        '<table:table table:name="材料">'
        '<table:table-column table:style-name="co1"/>'
        '<table:table-column table:style-name="co2"/>'
        '<table:table-column table:style-name="co1" table:number-columns-repeated="3"/>'
        + rows +
        "</table:table>"
        '<table:table table:name="空表"><table:table-column table:style-name="co1"/>'
        "<table:table-row><table:table-cell/></table:table-row></table:table>"
        "</office:spreadsheet></office:body></office:document-content>")
    manifest = (
        '<?xml version="1.0" encoding="UTF-8"?>'
        '<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"'
        ' manifest:version="1.2">'
        '<manifest:file-entry manifest:full-path="/"'
        ' manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>'
        '<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>'
        "</manifest:manifest>")
    fixed = (2024, 1, 1, 0, 0, 0)
    with zipfile.ZipFile(path, "w") as z:
        z.writestr(zipfile.ZipInfo("mimetype", fixed),
                   "application/vnd.oasis.opendocument.spreadsheet", zipfile.ZIP_STORED)
        z.writestr(zipfile.ZipInfo("META-INF/manifest.xml", fixed), manifest,
                   zipfile.ZIP_DEFLATED)
        z.writestr(zipfile.ZipInfo("content.xml", fixed), content, zipfile.ZIP_DEFLATED)

# ---------------------------------------------------------------- OOXML

MATERIAL_TITLES = ["材料", "详细名称", "市价", "日期", "注销"]
MATERIALS = [
    ["M001", "拉链", "12.5", "2024-03-05", "0"],
    ["M002", "纽扣", "3", "2024-12-31", "1"],
    ["M003", "按扣", "1.23456", "2025-01-02", "0"],
    ["M004", "衬布", "-2", "2025-02-03", "1"],
]

# (reference, attributes, inner XML) of the sheet "类型".
TYPE_CELLS = [
    ("A1", 't="str"', "<v>公式文本_x000D_第二行</v>"),
    ("B1", 't="inlineStr"', "<is><r><t>富</t></r><r><t xml:space=\"preserve\">文本 </t></r>"
     "<rPh sb=\"0\" eb=\"1\"><t>フ</t></rPh></is>"),
    ("C1", 't="b"', "<v>1</v>"),
    ("D1", 't="e"', "<v>#N/A</v>"),
    ("E1", 't="d"', "<v>2024-03-05T08:09:10Z</v>"),
    ("F1", 's="1"', "<v>45356</v>"),
    ("G1", "", "<f>C2*2</f><v>25</v>"),
    ("H1", 't="str"', "<f>A1&amp;\"\"</f><v>算出的文本</v>"),
    ("I1", "", "<v>1.5E-3</v>"),
]

# The rows of unreadable.xlsx: a number written with a decimal comma, a
# boolean that is none, a shared string of a workbook without any, a date
# that is no date, a type the format does not have, and a formula never
# calculated; M001 and M007 are sound.
BAD_ROWS = [
    ("M001", ('t="str"', "<v>拉链</v>"), ("", "<v>12.5</v>"), ('t="b"', "<v>0</v>")),
    ("M002", ('t="str"', "<v>纽扣</v>"), ("", "<v>12,5</v>"), ('t="b"', "<v>0</v>")),
    ("M003", ('t="str"', "<v>按扣</v>"), ("", "<v>3</v>"), ('t="b"', "<v>yes</v>")),
    ("M004", ('t="s"', "<v>7</v>"), ("", "<v>3</v>"), ('t="b"', "<v>0</v>")),
    ("M005", ('t="str"', "<v>衬布</v>"), ('t="d"', "<v>2024-13-45</v>"), ('t="b"', "<v>0</v>")),
    ("M006", ('t="str"', "<v>线</v>"), ('t="x"', "<v>3</v>"), ('t="b"', "<v>0</v>")),
    ("M007", ('t="str"', "<v>里布</v>"), ("", "<v>-2</v>"), ('t="b"', "<v>1</v>")),
    ("M008", ('t="str"', "<v>松紧带</v>"), ("", "<f>C2*2</f>"), ('t="b"', "<v>0</v>")),
]

MAIN_NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG_REL_NS = "http://schemas.openxmlformats.org/package/2006/relationships"


def sheet_xml(rows):
    """rows: list of lists of (reference, attributes, inner XML)."""
    body = "".join(
        '<row r="%d">%s</row>' % (i + 1, "".join(
            '<c r="%s"%s>%s</c>' % (ref, (" " + attrs) if attrs else "", inner)
            for ref, attrs, inner in cells))
        for i, cells in enumerate(rows))
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<worksheet xmlns="%s" xmlns:r="%s"><sheetData>%s</sheetData></worksheet>'
            % (MAIN_NS, REL_NS, body))


def material_rows(data_rows):
    letters = "ABCDE"
    rows = [[("%s1" % letters[c], 't="str"', "<v>%s</v>" % t)
             for c, t in enumerate(MATERIAL_TITLES)]]
    for r, (code, name, price, day, flag) in enumerate(data_rows, start=2):
        rows.append([("A%d" % r, 't="str"', "<v>%s</v>" % code),
                     ("B%d" % r, 't="str"', "<v>%s</v>" % name),
                     ("C%d" % r, "", "<v>%s</v>" % price),
                     ("D%d" % r, 't="d"', "<v>%sT00:00:00.000Z</v>" % day),
                     ("E%d" % r, 't="b"', "<v>%s</v>" % flag)])
    return rows


def write_xlsx(path, sheets):
    """sheets: list of (name, sheet XML). Relative targets, no shared
    strings; one cell format (1) with the built-in date format 14."""
    fixed = (2024, 1, 1, 0, 0, 0)
    workbook = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                '<workbook xmlns="%s" xmlns:r="%s"><sheets>%s</sheets></workbook>'
                % (MAIN_NS, REL_NS, "".join(
                    '<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (name, i + 1, i + 1)
                    for i, (name, _) in enumerate(sheets))))
    rels = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<Relationships xmlns="%s">%s'
            '<Relationship Id="rId%d" Type="%s/styles" Target="styles.xml"/>'
            "</Relationships>"
            % (PKG_REL_NS, "".join(
                '<Relationship Id="rId%d" Type="%s/worksheet" Target="worksheets/sheet%d.xml"/>'
                % (i + 1, REL_NS, i + 1) for i in range(len(sheets))),
               len(sheets) + 1, REL_NS))
    styles = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
              '<styleSheet xmlns="%s"><cellXfs count="2"><xf numFmtId="0"/>'
              '<xf numFmtId="14" applyNumberFormat="1"/></cellXfs></styleSheet>' % MAIN_NS)
    root = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/officeDocument"'
            ' Target="xl/workbook.xml"/></Relationships>' % (PKG_REL_NS, REL_NS))
    types = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
             '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
             '<Default Extension="rels" ContentType='
             '"application/vnd.openxmlformats-package.relationships+xml"/>'
             '<Default Extension="xml" ContentType="application/xml"/>'
             '<Override PartName="/xl/workbook.xml" ContentType='
             '"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
             "%s</Types>" % "".join(
                 '<Override PartName="/xl/worksheets/sheet%d.xml" ContentType='
                 '"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
                 % (i + 1) for i in range(len(sheets))))
    with zipfile.ZipFile(path, "w") as z:
        def put(name, text):
            z.writestr(zipfile.ZipInfo(name, fixed), text, zipfile.ZIP_DEFLATED)
        put("[Content_Types].xml", types)
        put("_rels/.rels", root)
        put("xl/workbook.xml", workbook)
        put("xl/_rels/workbook.xml.rels", rels)
        put("xl/styles.xml", styles)
        for i, (_, xml) in enumerate(sheets):
            put("xl/worksheets/sheet%d.xml" % (i + 1), xml)


def write_web_export(path):
    write_xlsx(path, [("材料", sheet_xml(material_rows(MATERIALS))),
                      ("类型", sheet_xml([TYPE_CELLS]))])


def write_unreadable(path):
    rows = material_rows([])[:1]
    for r, (code, name, price, flag) in enumerate(BAD_ROWS, start=2):
        rows.append([("A%d" % r, 't="str"', "<v>%s</v>" % code),
                     ("B%d" % r, name[0], name[1]),
                     ("C%d" % r, price[0], price[1]),
                     ("E%d" % r, flag[0], flag[1])])
    write_xlsx(path, [("材料", sheet_xml(rows))])

# ---------------------------------------------------------------- main


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_xls(os.path.join(out, "sample.xls"))
    write_xls(os.path.join(out, "encrypted.xls"), encrypted=True)
    write_ods(os.path.join(out, "sample.ods"))
    write_web_export(os.path.join(out, "web-export.xlsx"))
    write_unreadable(os.path.join(out, "unreadable.xlsx"))
    info = struct.pack("<HHI", 4, 4, 0x40) + b"<encryption/>"
    package = struct.pack("<Q", 1024) + bytes(1024)
    with open(os.path.join(out, "encrypted.xlsx"), "wb") as f:
        f.write(compound_file([("EncryptionInfo", info), ("EncryptedPackage", package)]))


if __name__ == "__main__":
    main()
