# Writes two-sheets.xls, a small BIFF8 workbook (compound file with one "Workbook" stream), for the
# reader tests:  python3 make-two-sheets-xls.py two-sheets.xls
# With a file name starting "formulas" it writes one sheet of formula cells with their stored results
# (a number, a string in its STRING record, a boolean, an error) instead.
import struct, sys

def rec(t, data): return struct.pack('<HH', t, len(data)) + data
def ustr(s, lenbytes=2):
    enc = s.encode('utf-16-le')
    return (struct.pack('<H', len(s)) if lenbytes == 2 else struct.pack('<B', len(s))) + b'\x01' + enc

def workbook(sheets):
    # sheets: list of (name, cells) cells: list of (row, col, value) value str->LABELSST, float->NUMBER
    sst = []
    def idx(s):
        if s not in sst: sst.append(s)
        return sst.index(s)
    bodies = []
    for name, cells in sheets:
        rows = max([r for r, c, v in cells], default=-1) + 1
        cols = max([c for r, c, v in cells], default=-1) + 1
        b = rec(0x0809, struct.pack('<HHHHII', 0x0600, 0x0010, 0x0DBB, 0x07CC, 0, 0x06))
        b += rec(0x0200, struct.pack('<IIHHH', 0, rows, 0, cols, 0))
        for r, c, v in cells:
            if isinstance(v, tuple):
                # FORMULA: the stored result, then the expression "=1" (PtgInt).
                result = v[1]
                if isinstance(result, bool):
                    value = struct.pack('<BBBBHH', 1, 0, int(result), 0, 0, 0xFFFF)
                elif isinstance(result, str):
                    value = struct.pack('<BBBBHH', 0, 0, 0, 0, 0, 0xFFFF)
                elif result is None:
                    value = struct.pack('<BBBBHH', 2, 0, 0x07, 0, 0, 0xFFFF)  # #DIV/0!
                else:
                    value = struct.pack('<d', result)
                b += rec(0x0006, struct.pack('<HHH', r, c, 15) + value + struct.pack('<HIH', 0, 0, 3) + b'\x1E\x01\x00')
                if isinstance(result, str) and not isinstance(result, bool):
                    b += rec(0x0207, ustr(result))
            elif isinstance(v, str):
                b += rec(0x00FD, struct.pack('<HHHI', r, c, 15, idx(v)))
            else:
                b += rec(0x0203, struct.pack('<HHHd', r, c, 15, v))
        b += rec(0x000A, b'')
        bodies.append(b)
    g = rec(0x0809, struct.pack('<HHHHII', 0x0600, 0x0005, 0x0DBB, 0x07CC, 0, 0x06))
    g += rec(0x0042, struct.pack('<H', 1200))
    g += rec(0x0022, struct.pack('<H', 0))  # DATEMODE 1900
    for i in range(5):
        g += rec(0x0031, struct.pack('<HHHHHBBBB', 200, 0, 0x7FFF, 400, 0, 0, 0, 0, 0) + ustr('Arial', 1))
    xf = struct.pack('<HHHBBBBIIH', 0, 0, 0xFFF5, 0x20, 0, 0, 0, 0, 0, 0x20C0)
    cellxf = struct.pack('<HHHBBBBIIH', 0, 0, 0x0001, 0x20, 0, 0, 0, 0, 0, 0x20C0)
    for i in range(15): g += rec(0x00E0, xf)
    g += rec(0x00E0, cellxf)
    bs_fixed = []
    for name, _ in sheets:
        bs_fixed.append(ustr(name, 1))
    sstdata = struct.pack('<II', len(sst) + 0, len(sst))
    # build SST after sheets processed (idx filled)
    sstdata = struct.pack('<II', len(sst), len(sst)) + b''.join(ustr(s) for s in sst)
    bs_len = sum(4 + 6 + len(x) for x in bs_fixed)
    base = len(g) + bs_len + 4 + len(sstdata) + 4
    offs = []
    o = base
    for b in bodies:
        offs.append(o); o += len(b)
    for off, x in zip(offs, bs_fixed):
        g += rec(0x0085, struct.pack('<IH', off, 0) + x)
    g += rec(0x00FC, sstdata)
    g += rec(0x000A, b'')
    stream = g + b''.join(bodies)
    return stream

def cfb(stream):
    SS = 512
    if len(stream) < 4096: stream = stream + b'\x00' * (4096 - len(stream))
    nsec = (len(stream) + SS - 1) // SS
    stream = stream + b'\x00' * (nsec * SS - len(stream))
    # sectors: 0 = FAT, 1 = directory, 2.. stream
    fat = [0xFFFFFFFD, 0xFFFFFFFE]
    for i in range(nsec):
        fat.append(2 + i + 1 if i < nsec - 1 else 0xFFFFFFFE)
    fat += [0xFFFFFFFF] * (128 - len(fat))
    assert len(fat) == 128
    header = b'\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1' + b'\x00' * 16 + struct.pack('<HHHHH', 0x3E, 3, 0xFFFE, 9, 6)
    header += b'\x00' * 6 + struct.pack('<IIIIIIIII', 0, 1, 1, 0, 4096, 0xFFFFFFFE, 0, 0xFFFFFFFE, 0)
    header += struct.pack('<I', 0) + struct.pack('<I', 0xFFFFFFFF) * 108
    assert len(header) == 512, len(header)
    def dirent(name, typ, start, size, child=0xFFFFFFFF):
        n = name.encode('utf-16-le') + b'\x00\x00'
        e = n + b'\x00' * (64 - len(n)) + struct.pack('<HBB', len(n), typ, 1)
        e += struct.pack('<III', 0xFFFFFFFF, 0xFFFFFFFF, child) + b'\x00' * 16 + struct.pack('<I', 0) + b'\x00' * 16
        e += struct.pack('<IIi', start, size, 0)
        assert len(e) == 128
        return e
    d = dirent('Root Entry', 5, 0xFFFFFFFE, 0, 1) + dirent('Workbook', 2, 2, len(stream))
    d += (b'\x00' * 64 + struct.pack('<HBB', 0, 0, 0) + struct.pack('<III', 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF) + b'\x00' * 48) * 2
    fatbytes = b''.join(struct.pack('<I', x) for x in fat)
    return header + fatbytes + d + stream

formula_sheets = [('公式', [(0, 0, '姓名'), (0, 1, '工号'), (1, 0, ('=', '张三-销售部')), (1, 1, ('=', 1001.0)),
                            (2, 0, '李四'), (2, 1, ('=', True)), (3, 0, '王五'), (3, 1, ('=', None))])]
sheets = [('名单', [(0, 0, '姓名'), (0, 1, '部门'), (1, 0, '张三'), (1, 1, '销售部'), (2, 0, '李四'), (2, 2, 13800138000.0), (3, 0, 2.5)]),
          ("销售 部's", [(0, 0, '赵六')])]
import os
chosen = formula_sheets if os.path.basename(sys.argv[1]).startswith('formulas') else sheets
open(sys.argv[1], 'wb').write(cfb(workbook(chosen)))
