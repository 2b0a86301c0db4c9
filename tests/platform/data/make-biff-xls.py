# Writes small .xls workbooks in the shapes real files take and older readers refused, for the reader tests:
#   python3 make-biff-xls.py DIR
# biff8-shapes.xls   Excel 97-2003 (BIFF8): stream "WORKBOOK" in capitals, a chart sheet listed first, sheet
#                    offsets that miss the sheet's BOF, an empty shared string, a shared string running on in
#                    a CONTINUE record (switching from one byte to two per character), a cell outside the
#                    declared dimensions, an unpaired surrogate, TRUE and #N/A cells, [hh]:mm:ss and [Magenta]
#                    formats, RK/MULRK numbers, a date, a text formula with its STRING record.
# biff5-gbk.xls      Excel 5/95 (BIFF5, stream "Book"), code page 936: Chinese sheet name and labels, a
#                    formula with a text result, a date.
# biff5-macroman.xls Excel 5/95 from a Mac, code page 10000 (Mac Roman).
# filepass.xls       a BIFF8 workbook with a FILEPASS record (password-protected).
import os, struct, sys

def rec(t, data): return struct.pack('<HH', t, len(data)) + data
def u16str(s):   # XLUnicodeString, UTF-16
    return struct.pack('<HB', len(s), 1) + s.encode('utf-16-le', 'surrogatepass')
def short8(s):   # ShortXLUnicodeString, UTF-16
    return struct.pack('<BB', len(s), 1) + s.encode('utf-16-le')
def bytes5(s, codec, lenfmt='<B'):
    b = s.encode(codec)
    return struct.pack(lenfmt, len(b)) + b

def fonts(): return b''.join(rec(0x0031, struct.pack('<HHHHHBBBB', 200, 0, 0x7FFF, 400, 0, 0, 0, 0, 0) + b'\x05\x00Arial') for _ in range(5))

def xfs(formats):   # 15 style XFs, then one cell XF per format id
    out = b''
    for i in range(15): out += rec(0x00E0, struct.pack('<HHHBBBBIIH', 0, 0, 0xFFF5, 0x20, 0, 0, 0, 0, 0, 0x20C0))
    for f in formats: out += rec(0x00E0, struct.pack('<HHHBBBBIIH', 0, f, 0x0001, 0x20, 0, 0, 0, 0, 0, 0x20C0))
    return out

def cell(r, c, xf=15): return struct.pack('<HHH', r, c, xf)

def assemble(globals_before, sheets, globals_after, version, bs_name, offset_shift=0):
    # sheets: list of (name, dt-in-boundsheet, body bytes starting with its BOF)
    bs_len = sum(4 + 6 + len(bs_name(n)) for n, _, _ in sheets)
    base = len(globals_before) + bs_len + len(globals_after) + 4
    g = globals_before
    o = base
    for name, kind, body in sheets:
        g += rec(0x0085, struct.pack('<IBB', o + offset_shift, 0, kind) + bs_name(name))
        o += len(body)
    g += globals_after + rec(0x000A, b'')
    return g + b''.join(b for _, _, b in sheets)

def bof(version, dt): return rec(0x0809, struct.pack('<HHHHII', version, dt, 0x0DBB, 0x07CC, 0, 0x06) if version == 0x0600 else struct.pack('<HHHH', version, dt, 0x0DBB, 0x07CC))

def biff8_shapes():
    v = 0x0600
    chart = bof(v, 0x20) + rec(0x1002, b'\x00' * 16) + rec(0x000A, b'')
    # FORMAT 164 [hh]:mm:ss, 165 [Magenta]0.00, 166 yyyy-mm-dd
    formats = rec(0x041E, struct.pack('<H', 164) + u16str('[hh]:mm:ss')) + rec(0x041E, struct.pack('<H', 165) + u16str('[Magenta]0.00'))
    formats += rec(0x041E, struct.pack('<H', 166) + u16str('yyyy-mm-dd'))
    # cell XFs: 15 general, 16 [hh]:mm:ss, 17 [Magenta], 18 date
    gb = bof(v, 0x05) + rec(0x0042, struct.pack('<H', 1200)) + rec(0x0022, struct.pack('<H', 0)) + fonts() + formats + xfs([0, 164, 165, 166])
    # SST: "姓名", "", "Zoë 李" (split: "Zo" compressed in the SST, "ë 李" UTF-16 in the CONTINUE), "坏\ud800字"
    first = struct.pack('<II', 4, 4) + u16str('姓名') + struct.pack('<HB', 0, 0) + struct.pack('<HB', 5, 0) + b'Zo'
    cont = b'\x01' + 'ë 李'.encode('utf-16-le') + u16str('坏\ud800字')
    sst = rec(0x00FC, first) + rec(0x003C, cont)
    body = bof(v, 0x10) + rec(0x0200, struct.pack('<IIHHH', 0, 2, 0, 2, 0))   # dimensions claim A1:B2 only
    body += rec(0x00FD, cell(0, 0) + struct.pack('<I', 0))
    body += rec(0x00FD, cell(0, 1) + struct.pack('<I', 1))                      # the empty string
    body += rec(0x0204, cell(0, 2) + u16str('工号'))
    body += rec(0x00FD, cell(1, 0) + struct.pack('<I', 2))
    body += rec(0x027E, cell(1, 2) + struct.pack('<I', (1001 << 2) | 2))      # RK integer
    body += rec(0x00FD, cell(2, 0) + struct.pack('<I', 3))
    body += rec(0x00BD, struct.pack('<HH', 2, 1) + struct.pack('<HI', 15, (1002 << 2) | 2) + struct.pack('<HI', 15, (1234 << 2) | 3) + struct.pack('<H', 2))
    body += rec(0x0205, cell(3, 0) + b'\x01\x00')                               # TRUE
    body += rec(0x0205, cell(3, 1) + b'\x2A\x01')                               # #N/A
    body += rec(0x0203, cell(3, 2, 16) + struct.pack('<d', 1.5))                # 36:00:00
    body += rec(0x0203, cell(4, 0, 17) + struct.pack('<d', 3.25))               # [Magenta]0.00: a number
    body += rec(0x0203, cell(4, 1, 18) + struct.pack('<d', 45296))              # 2024-01-03
    body += rec(0x0006, cell(4, 2) + struct.pack('<BBBBHH', 0, 0, 0, 0, 0, 0xFFFF) + struct.pack('<HIH', 0, 0, 3) + b'\x1E\x01\x00')
    body += rec(0x0207, u16str('销售部'))
    body += rec(0x00D6, cell(70, 7) + u16str('外') + struct.pack('<H', 0))      # outside the dimensions
    body += rec(0x000A, b'')
    sheets = [('图表', 2, chart), ('名单', 0, body)]
    return assemble(gb, sheets, sst, v, short8, offset_shift=7)

def biff5(codepage, codec, name, cells):
    v = 0x0500
    gb = bof(v, 0x05) + rec(0x0042, struct.pack('<H', codepage)) + rec(0x0022, struct.pack('<H', 0)) + fonts()
    gb += rec(0x041E, struct.pack('<H', 164) + bytes5('yyyy/m/d', codec)) + xfs([0, 164])
    body = bof(v, 0x10) + rec(0x0200, struct.pack('<HHHHH', 0, 3, 0, 3, 0))
    for r, c, value in cells:
        if isinstance(value, tuple):   # formula with a text result
            body += rec(0x0006, cell(r, c) + struct.pack('<BBBBHH', 0, 0, 0, 0, 0, 0xFFFF) + struct.pack('<HIH', 0, 0, 3) + b'\x1E\x01\x00')
            body += rec(0x0207, bytes5(value[0], codec, '<H'))
        elif isinstance(value, str):
            body += rec(0x0204, cell(r, c) + bytes5(value, codec, '<H'))
        elif isinstance(value, float):
            body += rec(0x0203, cell(r, c, 16) + struct.pack('<d', value))   # a date
        else:
            body += rec(0x027E, cell(r, c) + struct.pack('<I', (value << 2) | 2))
    body += rec(0x0006, cell(3, 0) + struct.pack('<d', 42.0) + struct.pack('<HIH', 0, 0, 3) + b'\x1E\x2A\x00')
    body += rec(0x000A, b'')
    return assemble(gb, [(name, 0, body)], b'', v, lambda n: bytes5(n, codec))

def biff8_filepass():
    v = 0x0600
    gb = bof(v, 0x05) + rec(0x002F, struct.pack('<HHH', 1, 1, 1) + b'\x00' * 48)
    body = bof(v, 0x10) + rec(0x000A, b'')
    return assemble(gb, [('Sheet1', 0, body)], b'', v, short8)

def cfb(stream, name):
    SS = 512
    if len(stream) < 4096: stream = stream + b'\x00' * (4096 - len(stream))
    size = len(stream)
    nsec = (len(stream) + SS - 1) // SS
    stream = stream + b'\x00' * (nsec * SS - len(stream))
    fat = [0xFFFFFFFD, 0xFFFFFFFE] + [2 + i + 1 if i < nsec - 1 else 0xFFFFFFFE for i in range(nsec)]
    fat += [0xFFFFFFFF] * (128 - len(fat))
    header = b'\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1' + b'\x00' * 16 + struct.pack('<HHHHH', 0x3E, 3, 0xFFFE, 9, 6)
    header += b'\x00' * 6 + struct.pack('<IIIIIIIII', 0, 1, 1, 0, 4096, 0xFFFFFFFE, 0, 0xFFFFFFFE, 0)
    header += struct.pack('<I', 0) + struct.pack('<I', 0xFFFFFFFF) * 108
    def dirent(name, typ, start, size, child=0xFFFFFFFF):
        n = name.encode('utf-16-le') + b'\x00\x00'
        e = n + b'\x00' * (64 - len(n)) + struct.pack('<HBB', len(n), typ, 1)
        e += struct.pack('<III', 0xFFFFFFFF, 0xFFFFFFFF, child) + b'\x00' * 16 + struct.pack('<I', 0) + b'\x00' * 16
        return e + struct.pack('<IIi', start, size, 0)
    d = dirent('Root Entry', 5, 0xFFFFFFFE, 0, 1) + dirent(name, 2, 2, size)
    d += (b'\x00' * 64 + struct.pack('<HBB', 0, 0, 0) + struct.pack('<III', 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF) + b'\x00' * 48) * 2
    return header + b''.join(struct.pack('<I', x) for x in fat) + d + stream

out = sys.argv[1]
files = {
    'biff8-shapes.xls': cfb(biff8_shapes(), 'WORKBOOK'),
    'biff5-gbk.xls': cfb(biff5(936, 'gbk', '员工名单', [(0, 0, '姓名'), (0, 1, '部门'), (1, 0, '张三'), (1, 1, ('销售部',)),
                                                       (2, 0, '李四'), (2, 1, 45296.5), (2, 2, 1001)]), 'Book'),
    'biff5-macroman.xls': cfb(biff5(10000, 'mac_roman', 'Équipe', [(0, 0, 'Zoë'), (0, 1, 'Café')]), 'Book'),
    'filepass.xls': cfb(biff8_filepass(), 'Workbook'),
}
for name, data in files.items():
    open(os.path.join(out, name), 'wb').write(data)
