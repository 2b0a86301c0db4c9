#!/usr/bin/env python3
"""Writes the hostile workbook shapes open_bench measures into a folder:
entity-bomb.xlsx (a billion-laughs DTD in the shared strings), entity-quadratic.xlsx (one
4,000-character entity referenced 100,000 times, used in 12,000 cells), shared-1mb.xlsx (one shared string of a megabyte used
in 12,000 cells) and repeat-bomb.ods (one cell repeated 999,999,999 x 999,999,999).

    make-hostile-workbooks.py FOLDER
"""
import os
import sys
import zipfile

CONTENT_TYPES = ('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/'
                 'content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.'
                 'relationships+xml"/><Default Extension="xml" ContentType="application/xml"/></Types>')
ROOT_RELS = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/'
             '2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
             'relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>')
WORKBOOK = ('<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/'
            '2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>'
            '<sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>')
WORKBOOK_RELS = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/'
                 '2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/'
                 '2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" '
                 'Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" '
                 'Target="sharedStrings.xml"/></Relationships>')


def xlsx(path, shared, rows):
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('[Content_Types].xml', CONTENT_TYPES)
        z.writestr('_rels/.rels', ROOT_RELS)
        z.writestr('xl/workbook.xml', WORKBOOK)
        z.writestr('xl/_rels/workbook.xml.rels', WORKBOOK_RELS)
        z.writestr('xl/sharedStrings.xml', shared)
        sheet = ''.join('<row r="%d"><c r="A%d" t="s"><v>0</v></c></row>' % (r, r) for r in range(1, rows + 1))
        z.writestr('xl/worksheets/sheet1.xml', '<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://'
                   'schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>%s</sheetData></worksheet>' % sheet)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    laughs = ['<!ENTITY l0 "lol">'] + ['<!ENTITY l%d "%s">' % (i, ('&l%d;' % (i - 1)) * 10) for i in range(1, 10)]
    xlsx(os.path.join(folder, 'entity-bomb.xlsx'),
         '<?xml version="1.0"?><!DOCTYPE sst [%s]><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/'
         'main"><si><t>&l9;</t></si></sst>' % ''.join(laughs), 1)
    # Quadratic blow-up: one entity below any expansion limit, referenced a hundred thousand times.
    xlsx(os.path.join(folder, 'entity-quadratic.xlsx'),
         '<?xml version="1.0"?><!DOCTYPE sst [<!ENTITY a "%s">]><sst xmlns="http://schemas.openxmlformats.org/'
         'spreadsheetml/2006/main"><si><t>%s</t></si></sst>' % ('x' * 4000, '&a;' * 100000), 12000)
    xlsx(os.path.join(folder, 'shared-1mb.xlsx'),
         '<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>%s</t>'
         '</si></sst>' % ('x' * (1 << 20)), 12000)
    with zipfile.ZipFile(os.path.join(folder, 'repeat-bomb.ods'), 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('mimetype', 'application/vnd.oasis.opendocument.spreadsheet', zipfile.ZIP_STORED)
        z.writestr('content.xml', '<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:'
                   'office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:'
                   'names:tc:opendocument:xmlns:text:1.0"><office:body><office:spreadsheet><table:table table:name='
                   '"a"><table:table-row table:number-rows-repeated="999999999"><table:table-cell table:number-'
                   'columns-repeated="999999999"><text:p>x</text:p></table:table-cell></table:table-row></table:table>'
                   '</office:spreadsheet></office:body></office:document-content>')


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else '.')
