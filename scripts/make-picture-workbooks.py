#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
"""Writes the workbooks with pictures that the import tests read, each the way its
program saves one, with tiny PNGs of one colour each:

  make-picture-workbooks.py excel OUT.xlsx        pictures drawn over cells
                                                  (xdr:oneCellAnchor, xdr:twoCellAnchor)
                                                  and "place in cell" pictures
                                                  (vm -> xl/metadata.xml -> xl/richData/)
  make-picture-workbooks.py wps OUT.xlsx          pictures in cells (=DISPIMG with
                                                  xl/cellimages.xml) and one drawn over a cell
  make-picture-workbooks.py libreoffice OUT.xlsx  a flat OpenDocument sheet with pictures
                                                  anchored to cells, saved as xlsx by
                                                  LibreOffice Calc (soffice --headless,
                                                  Debian's libreoffice-calc-nogui)

  make-picture-workbooks.py excel|wps OUT.xlsx --stored
                                                  the same with every part stored
                                                  uncompressed, a seed from which a
                                                  fuzzer reaches the XML
  make-picture-workbooks.py example OUT.xlsx      the example of assets/examples: road
                                                  signs drawn here at 160 x 160, drawn
                                                  over the picture column as Excel
                                                  saves them, and a row without one

Fixed timestamps, so that the same call gives the same bytes (LibreOffice's own
output aside).
"""
import base64
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib
from xml.sax.saxutils import escape

STAMP = (2024, 1, 1, 0, 0, 0)
HEAD = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
XDR = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing"
DRAWING_A = "http://schemas.openxmlformats.org/drawingml/2006/main"

# A road-safety quiz: the questions a picture belongs to, over 200 characters each,
# and one with a character outside GB2312 (啰, in GBK).
LONG = ("驾驶机动车在道路上行驶，遇到如图所示的交通标志时，驾驶人应当怎样做才符合道路交通安全法律法规的规定，"
        "同时兼顾本车与其他交通参与者的安全？请结合标志的颜色、形状和图案，判断它属于警告、禁令还是指示标志，"
        "并想一想在雨天、夜间或者视线受阻时，按照这一标志的要求又应当如何提前减速、观察和让行，避免发生事故。")
QUESTIONS = [
    ["题目", "选项A", "选项B", "选项C", "选项D", "答案", "图片"],
    ["这个标志是什么意思？" + LONG, "停车让行", "减速让行", "禁止通行", "注意行人", "A"],
    ["仪表盘上亮起的这个灯表示什么？", "机油压力低", "安全带未系", "发动机故障", "远光灯开启", "C"],
    ["图中的路口应当让哪一方先行？", "左侧来车", "右侧来车", "直行车辆", "对向车辆", "B"],
    ["行车时不要啰嗦地与驾驶人交谈，这样做主要是为了？", "节约燃油", "保持安静", "防止分心", "保护嗓子", "C"],
    ["这个标志提醒驾驶人注意什么？", "前方学校", "前方施工", "前方急弯", "前方隧道", "C"],
]


def png(rgb, size=4):
    """A size x size PNG of one colour."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    row = b"\x00" + bytes(rgb) * size
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(row * size, 9)) + chunk(b"IEND", b""))


RED, BLUE, GREEN, YELLOW = png((200, 30, 30)), png((30, 30, 200)), png((30, 160, 60)), png((230, 200, 20))


def column_name(index):
    name = ""
    index += 1
    while index:
        index, rest = divmod(index - 1, 26)
        name = chr(ord("A") + rest) + name
    return name


def rels(entries):
    out = [HEAD, f'<Relationships xmlns="{PKG}">']
    for rid, kind, target in entries:
        out.append(f'<Relationship Id="{rid}" Type="{kind}" Target="{target}"/>')
    out.append("</Relationships>")
    return "".join(out)


def sheet_xml(rows, extra_cells, strings, drawing):
    """rows as text; extra_cells: {(row, column): raw <c> XML} for the picture cells."""
    lookup = {text: i for i, text in enumerate(strings)}
    out = [HEAD, f'<worksheet xmlns="{MAIN}" xmlns:r="{REL}"><sheetData>']
    for r, row in enumerate(rows, start=1):
        cells = []
        for c in range(max(len(row), 7)):
            ref = f"{column_name(c)}{r}"
            if (r, c) in extra_cells:
                cells.append(extra_cells[(r, c)].format(ref=ref))
            elif c < len(row) and row[c] != "":
                if row[c] not in lookup:
                    lookup[row[c]] = len(strings)
                    strings.append(row[c])
                cells.append(f'<c r="{ref}" t="s"><v>{lookup[row[c]]}</v></c>')
        out.append(f'<row r="{r}" spans="1:7">' + "".join(cells) + "</row>")
    out.append("</sheetData>")
    if drawing:
        out.append('<drawing r:id="rId1"/>')
    out.append("</worksheet>")
    return "".join(out)


def shared_xml(strings):
    items = "".join(f"<si><t>{escape(text)}</t></si>" for text in strings)
    return f'{HEAD}<sst xmlns="{MAIN}" count="{len(strings)}" uniqueCount="{len(strings)}">{items}</sst>'


def pic_xml(number, name, rid, descr=""):
    return (f'<xdr:pic><xdr:nvPicPr><xdr:cNvPr id="{number + 1}" name="{name}" descr="{descr}"/>'
            '<xdr:cNvPicPr><a:picLocks noChangeAspect="1"/></xdr:cNvPicPr></xdr:nvPicPr>'
            f'<xdr:blipFill><a:blip xmlns:r="{REL}" r:embed="{rid}"/><a:stretch><a:fillRect/></a:stretch>'
            '</xdr:blipFill><xdr:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="914400" cy="914400"/></a:xfrm>'
            '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic>')


def anchor_xml(kind, column, row, pic):
    mark = (f"<xdr:col>{column}</xdr:col><xdr:colOff>38100</xdr:colOff>"
            f"<xdr:row>{row}</xdr:row><xdr:rowOff>19050</xdr:rowOff>")
    if kind == "two":
        to = (f"<xdr:to><xdr:col>{column + 1}</xdr:col><xdr:colOff>0</xdr:colOff>"
              f"<xdr:row>{row}</xdr:row><xdr:rowOff>914400</xdr:rowOff></xdr:to>")
        return f'<xdr:twoCellAnchor editAs="oneCell"><xdr:from>{mark}</xdr:from>{to}{pic}<xdr:clientData/></xdr:twoCellAnchor>'
    return (f'<xdr:oneCellAnchor><xdr:from>{mark}</xdr:from><xdr:ext cx="914400" cy="914400"/>{pic}'
            '<xdr:clientData/></xdr:oneCellAnchor>')


def drawing_xml(anchors):
    return f'{HEAD}<xdr:wsDr xmlns:xdr="{XDR}" xmlns:a="{DRAWING_A}">' + "".join(anchors) + "</xdr:wsDr>"


STORED = False


def write_package(path, parts):
    with zipfile.ZipFile(path, "w") as archive:
        for name, data in parts:
            info = zipfile.ZipInfo(name, STAMP)
            info.compress_type = zipfile.ZIP_STORED if STORED else zipfile.ZIP_DEFLATED
            archive.writestr(info, data if isinstance(data, bytes) else data.encode("utf-8"))


def content_types(extra):
    overrides = "".join(f'<Override PartName="/{name}" ContentType="{kind}"/>' for name, kind in extra)
    return (f'{HEAD}<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="png" ContentType="image/png"/>'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>'
            '<Override PartName="/xl/workbook.xml" '
            'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
            '<Override PartName="/xl/worksheets/sheet1.xml" '
            'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
            f'{overrides}</Types>')


def workbook_parts(sheet, strings, workbook_rels, extra_types):
    return [
        ("[Content_Types].xml", content_types(extra_types)),
        ("_rels/.rels", rels([("rId1", f"{REL}/officeDocument", "xl/workbook.xml")])),
        ("xl/workbook.xml", f'{HEAD}<workbook xmlns="{MAIN}" xmlns:r="{REL}"><sheets>'
                            '<sheet name="题库" sheetId="1" r:id="rId1"/></sheets></workbook>'),
        ("xl/_rels/workbook.xml.rels", rels([("rId1", f"{REL}/worksheet", "worksheets/sheet1.xml"),
                                             ("rId2", f"{REL}/sharedStrings", "sharedStrings.xml")] + workbook_rels)),
        ("xl/worksheets/sheet1.xml", sheet),
        ("xl/sharedStrings.xml", shared_xml(strings)),
    ]


def excel(path):
    """Row 2: drawn over G2 (oneCellAnchor); rows 3 and 4: placed in G3 and G4, the
    second picture's rich value listed first; row 5: none; row 6: drawn over A6
    (twoCellAnchor), away from the picture column."""
    strings = []
    cells = {(3, 6): '<c r="{ref}" t="e" vm="1"><v>#VALUE!</v></c>',
             (4, 6): '<c r="{ref}" t="e" vm="2"><v>#VALUE!</v></c>'}
    sheet = sheet_xml(QUESTIONS, cells, strings, drawing=True)
    drawing = drawing_xml([anchor_xml("one", 6, 1, pic_xml(1, "Picture 1", "rId1", "stop-sign.png")),
                           anchor_xml("two", 0, 5, pic_xml(2, "Picture 2", "rId2", "curve.png"))])
    x14 = "http://schemas.microsoft.com/office/spreadsheetml/2017/richdata"
    metadata = (f'{HEAD}<metadata xmlns="{MAIN}" xmlns:xlrd="{x14}"><metadataTypes count="1">'
                '<metadataType name="XLRICHVALUE" minSupportedVersion="120000" copy="1" pasteAll="1" '
                'pasteValues="1" merge="1" splitFirst="1" rowColShift="1" clearFormats="1" clearComments="1" '
                'assign="1" coerce="1"/></metadataTypes><futureMetadata name="XLRICHVALUE" count="2">'
                '<bk><extLst><ext uri="{3e2802c4-a4d2-4d8b-9148-e3be6c30e623}"><xlrd:rvb i="1"/></ext></extLst></bk>'
                '<bk><extLst><ext uri="{3e2802c4-a4d2-4d8b-9148-e3be6c30e623}"><xlrd:rvb i="0"/></ext></extLst></bk>'
                '</futureMetadata><valueMetadata count="2"><bk><rc t="1" v="0"/></bk><bk><rc t="1" v="1"/></bk>'
                "</valueMetadata></metadata>")
    values = (f'{HEAD}<rvData xmlns="{x14}" count="2"><rv s="0"><v>0</v><v>5</v></rv>'
              '<rv s="0"><v>1</v><v>5</v></rv></rvData>')
    structures = (f'{HEAD}<rvStructures xmlns="{x14}" count="1"><s t="_localImage">'
                  '<k n="_rvRel:LocalImageIdentifier" t="i"/><k n="CalcOrigin" t="i"/></s></rvStructures>')
    value_rels = (f'{HEAD}<richValueRels xmlns="http://schemas.microsoft.com/office/spreadsheetml/2022/richvaluerel" '
                  f'xmlns:r="{REL}"><rel r:id="rId1"/><rel r:id="rId2"/></richValueRels>')
    parts = workbook_parts(sheet, strings, [
        ("rId3", f"{REL}/sheetMetadata", "metadata.xml"),
        ("rId4", "http://schemas.microsoft.com/office/2017/06/relationships/rdRichValue", "richData/rdrichvalue.xml"),
        ("rId5", "http://schemas.microsoft.com/office/2017/06/relationships/rdRichValueStructure",
         "richData/rdrichvaluestructure.xml"),
        ("rId6", "http://schemas.microsoft.com/office/2022/10/relationships/richValueRel", "richData/richValueRel.xml"),
    ], [("xl/drawings/drawing1.xml", "application/vnd.openxmlformats-officedocument.drawing+xml")])
    parts += [
        ("xl/worksheets/_rels/sheet1.xml.rels", rels([("rId1", f"{REL}/drawing", "../drawings/drawing1.xml")])),
        ("xl/drawings/drawing1.xml", drawing),
        ("xl/drawings/_rels/drawing1.xml.rels", rels([("rId1", f"{REL}/image", "../media/image1.png"),
                                                      ("rId2", f"{REL}/image", "../media/image4.png")])),
        ("xl/metadata.xml", metadata),
        ("xl/richData/rdrichvalue.xml", values),
        ("xl/richData/rdrichvaluestructure.xml", structures),
        ("xl/richData/richValueRel.xml", value_rels),
        ("xl/richData/_rels/richValueRel.xml.rels", rels([("rId1", f"{REL}/image", "../media/image2.png"),
                                                          ("rId2", f"{REL}/image", "../media/image3.png")])),
        ("xl/media/image1.png", RED), ("xl/media/image2.png", BLUE), ("xl/media/image3.png", GREEN),
        ("xl/media/image4.png", YELLOW),
    ]
    write_package(path, parts)


def wps(path):
    """Rows 2 and 4: =DISPIMG pictures in the picture column G; row 3: drawn over G3;
    rows 5 and 6: none."""
    ids = ["ID_3F2A9C41D07B4E6A8C51B2E07D9F6A13", "ID_8E7D6C5B4A3948F7A6B5C4D3E2F1A0B9"]
    strings = []
    cells = {(2, 6): f'<c r="{{ref}}" t="str"><f>_xlfn.DISPIMG("{ids[0]}",1)</f><v>=DISPIMG("{ids[0]}",1)</v></c>',
             (4, 6): f'<c r="{{ref}}" t="str"><f>_xlfn.DISPIMG("{ids[1]}",1)</f><v>=DISPIMG("{ids[1]}",1)</v></c>'}
    sheet = sheet_xml(QUESTIONS, cells, strings, drawing=True)
    etc = "http://www.wps.cn/officeDocument/2017/etCustomData"
    images = (f'{HEAD}<etc:cellImages xmlns:xdr="{XDR}" xmlns:r="{REL}" xmlns:a="{DRAWING_A}" xmlns:etc="{etc}">' +
              "".join(f"<etc:cellImage>{pic_xml(i + 1, image_id, f'rId{i + 1}')}</etc:cellImage>"
                      for i, image_id in enumerate(ids)) + "</etc:cellImages>")
    drawing = drawing_xml([anchor_xml("two", 6, 2, pic_xml(1, "图片 1", "rId1"))])
    parts = workbook_parts(sheet, strings, [("rId3", "http://www.wps.cn/officeDocument/2020/cellImage", "cellimages.xml")],
                           [("xl/drawings/drawing1.xml", "application/vnd.openxmlformats-officedocument.drawing+xml")])
    parts += [
        ("xl/cellimages.xml", images),
        ("xl/_rels/cellimages.xml.rels", rels([("rId1", f"{REL}/image", "media/image1.png"),
                                               ("rId2", f"{REL}/image", "media/image2.png")])),
        ("xl/worksheets/_rels/sheet1.xml.rels", rels([("rId1", f"{REL}/drawing", "../drawings/drawing1.xml")])),
        ("xl/drawings/drawing1.xml", drawing),
        ("xl/drawings/_rels/drawing1.xml.rels", rels([("rId1", f"{REL}/image", "../media/image3.png")])),
        ("xl/media/image1.png", RED), ("xl/media/image2.png", BLUE), ("xl/media/image3.png", GREEN),
    ]
    write_package(path, parts)


def libreoffice(path):
    """Pictures anchored to cells: G2, G4, and a logo on the header row A1."""
    pictures = {(1, 0): ("Logo", YELLOW), (2, 6): ("Stop", RED), (4, 6): ("Junction", BLUE)}
    rows = []
    for r, row in enumerate(QUESTIONS, start=1):
        cells = []
        for c in range(7):
            text = row[c] if c < len(row) else ""
            frame = ""
            if (r, c) in pictures:
                name, data = pictures[(r, c)]
                frame = (f'<draw:frame draw:z-index="0" draw:name="{name}" svg:width="1cm" svg:height="1cm" '
                         f'svg:x="0.1cm" svg:y="0.1cm" table:end-cell-address="题库.{column_name(c)}{r}" '
                         'table:end-x="1.1cm" table:end-y="0.4cm"><draw:image><office:binary-data>'
                         f'{base64.b64encode(data).decode()}</office:binary-data></draw:image></draw:frame>')
            value = f'office:value-type="string"' if text else ""
            paragraph = f"<text:p>{escape(text)}</text:p>" if text else ""
            cells.append(f"<table:table-cell {value}>{frame}{paragraph}</table:table-cell>")
        rows.append("<table:table-row>" + "".join(cells) + "</table:table-row>")
    document = (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
        'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
        'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
        'xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" '
        'xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" '
        'xmlns:xlink="http://www.w3.org/1999/xlink" office:version="1.3" '
        'office:mimetype="application/vnd.oasis.opendocument.spreadsheet">'
        '<office:body><office:spreadsheet><table:table table:name="题库">'
        '<table:table-column table:number-columns-repeated="7"/>' + "".join(rows) +
        "</table:table></office:spreadsheet></office:body></office:document>")
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "pictures.fods")
        with open(source, "w", encoding="utf-8") as out:
            out.write(document)
        subprocess.run(["soffice", f"-env:UserInstallation=file://{folder}/profile", "--headless",
                        "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", folder, source],
                       check=True, stdout=subprocess.DEVNULL)
        shutil.copyfile(os.path.join(folder, "pictures.xlsx"), path)


def png_rgb(width, height, pixel):
    """A width x height PNG (RGB, 8 bits) of pixel(x, y) -> (r, g, b)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


SIGN = 160
WHITE, BLACK = (255, 255, 255), (20, 20, 20)
SIGN_RED, SIGN_BLUE, SIGN_YELLOW = (204, 28, 34), (22, 84, 170), (250, 200, 20)


def sign(paint):
    """A road sign of SIGN x SIGN pixels on white: paint(u, v) gives the colour at a
    point of the square -1..1 (v down), or None for the white around it."""
    def pixel(x, y):
        colour = paint((x + 0.5) / SIGN * 2 - 1, (y + 0.5) / SIGN * 2 - 1)
        return colour or WHITE
    return png_rgb(SIGN, SIGN, pixel)


def no_entry(u, v):
    """禁止驶入: a red disc with a white bar."""
    r = (u * u + v * v) ** 0.5
    if r > 0.95:
        return None
    return WHITE if abs(v) < 0.17 and abs(u) < 0.68 else SIGN_RED


def warning(u, v):
    """注意危险: a yellow triangle, point up, with a black rim and an exclamation mark."""
    def inside(margin):
        top, bottom = -0.85 + margin * 2, 0.8 - margin
        if not top <= v <= bottom:
            return False
        return abs(u) <= (v - top) / (bottom - top) * (0.95 - margin * 1.7)
    if not inside(0):
        return None
    if not inside(0.13):
        return BLACK
    if abs(u) < 0.08 and -0.3 < v < 0.35 or u * u + (v - 0.55) ** 2 < 0.01:
        return BLACK
    return SIGN_YELLOW


def no_passing(u, v):
    """禁止通行: a white disc in a red ring."""
    r = (u * u + v * v) ** 0.5
    if r > 0.95:
        return None
    return SIGN_RED if r > 0.72 else WHITE


def straight_on(u, v):
    """直行: a blue disc with a white arrow pointing up."""
    r = (u * u + v * v) ** 0.5
    if r > 0.95:
        return None
    shaft = abs(u) < 0.14 and -0.1 < v < 0.65
    head = -0.65 < v <= -0.1 and abs(u) <= (v + 0.65) * 0.75
    return WHITE if shaft or head else SIGN_BLUE


EXAMPLE = [
    ["题目", "选项A", "选项B", "选项C", "选项D", "答案", "图片"],
    ["这个标志是什么意思？" + LONG, "禁止驶入", "禁止通行", "停车让行", "减速让行", "A"],
    ["黄底、黑边、顶角朝上的三角形标志属于哪一类交通标志？", "禁令标志", "警告标志", "指示标志", "指路标志", "B"],
    ["白底红圈、圈里没有图案的标志表示什么？", "禁止停车", "禁止鸣喇叭", "禁止通行", "限制速度", "C"],
    ["蓝色圆形、中间画着白色向上箭头的标志表示什么？", "直行", "单行路", "注意上坡", "前方隧道", "A"],
    ["行车时不要啰嗦地与驾驶人交谈，这样做主要是为了？", "节约燃油", "保持安静", "防止分心", "保护嗓子", "C"],
]


def example(path):
    """Rows 2 to 5: a sign drawn over G2 to G5, by one-cell and two-cell anchors as
    Excel saves a picture inserted or pasted there; row 6: none."""
    strings = []
    sheet = sheet_xml(EXAMPLE, {}, strings, drawing=True)
    signs = [("禁止驶入.png", no_entry), ("注意危险.png", warning), ("禁止通行.png", no_passing),
             ("直行.png", straight_on)]
    anchors = [anchor_xml("one" if row % 2 else "two", 6, row, pic_xml(row, f"Picture {row}", f"rId{row}", name))
               for row, (name, _) in enumerate(signs, start=1)]
    parts = workbook_parts(sheet, strings, [],
                           [("xl/drawings/drawing1.xml", "application/vnd.openxmlformats-officedocument.drawing+xml")])
    parts += [
        ("xl/worksheets/_rels/sheet1.xml.rels", rels([("rId1", f"{REL}/drawing", "../drawings/drawing1.xml")])),
        ("xl/drawings/drawing1.xml", drawing_xml(anchors)),
        ("xl/drawings/_rels/drawing1.xml.rels",
         rels([(f"rId{row}", f"{REL}/image", f"../media/image{row}.png") for row in range(1, len(signs) + 1)])),
    ]
    parts += [(f"xl/media/image{row}.png", sign(paint)) for row, (_, paint) in enumerate(signs, start=1)]
    write_package(path, parts)


def main():
    global STORED
    STORED = sys.argv[3:] == ["--stored"]
    makers = {"excel": excel, "wps": wps, "libreoffice": libreoffice, "example": example}
    if len(sys.argv) - STORED != 3 or sys.argv[1] not in makers:
        sys.exit(__doc__)
    makers[sys.argv[1]](sys.argv[2])


if __name__ == "__main__":
    main()
