# Writes a one-sheet BIFF8 workbook of ROWS rows (name, department, staff number) for xls_bench:
#   python3 make-big-xls.py OUT.xls ROWS
# Texts are LABEL records (no shared strings, so no CONTINUE records); the compound file gets as many FAT
# sectors as the stream needs (up to 109, about 7 MB).
import struct, sys

def rec(t, data): return struct.pack('<HH', t, len(data)) + data
def ustr(s, lenbytes=2):
    enc = s.encode('utf-16-le')
    return (struct.pack('<H', len(s)) if lenbytes == 2 else struct.pack('<B', len(s))) + b'\x01' + enc

def workbook(rows):
    body = rec(0x0809, struct.pack('<HHHHII', 0x0600, 0x0010, 0x0DBB, 0x07CC, 0, 0x06))
    body += rec(0x0200, struct.pack('<IIHHH', 0, rows, 0, 3, 0))
    cells = []
    for r in range(rows):
        cells.append(rec(0x0204, struct.pack('<HHH', r, 0, 15) + ustr('员工%d' % (r + 1))))
        cells.append(rec(0x0204, struct.pack('<HHH', r, 1, 15) + ustr('部门%d' % (r % 37))))
        cells.append(rec(0x0203, struct.pack('<HHHd', r, 2, 15, 100000.0 + r)))
    body += b''.join(cells) + rec(0x000A, b'')
    g = rec(0x0809, struct.pack('<HHHHII', 0x0600, 0x0005, 0x0DBB, 0x07CC, 0, 0x06))
    g += rec(0x0042, struct.pack('<H', 1200)) + rec(0x0022, struct.pack('<H', 0))
    for i in range(5):
        g += rec(0x0031, struct.pack('<HHHHHBBBB', 200, 0, 0x7FFF, 400, 0, 0, 0, 0, 0) + ustr('Arial', 1))
    xf = struct.pack('<HHHBBBBIIH', 0, 0, 0xFFF5, 0x20, 0, 0, 0, 0, 0, 0x20C0)
    g += rec(0x00E0, xf) * 15 + rec(0x00E0, struct.pack('<HHHBBBBIIH', 0, 0, 0x0001, 0x20, 0, 0, 0, 0, 0, 0x20C0))
    name = ustr('名单', 1)
    offset = len(g) + 4 + 6 + len(name) + 4
    g += rec(0x0085, struct.pack('<IH', offset, 0) + name) + rec(0x000A, b'')
    return g + body

def cfb(stream):
    SS = 512
    stream += b'\x00' * (-len(stream) % SS)
    nstream = len(stream) // SS
    nfat = 1
    while nfat * 128 < nfat + 1 + nstream:
        nfat += 1
    assert nfat <= 109, 'too many rows for one DIFAT in the header'
    fat = [0xFFFFFFFD] * nfat + [0xFFFFFFFE]   # FAT sectors, then the directory
    first = nfat + 1
    fat += [first + i + 1 if i < nstream - 1 else 0xFFFFFFFE for i in range(nstream)]
    fat += [0xFFFFFFFF] * (nfat * 128 - len(fat))
    header = b'\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1' + b'\x00' * 16 + struct.pack('<HHHHH', 0x3E, 3, 0xFFFE, 9, 6)
    header += b'\x00' * 6 + struct.pack('<IIIIIIIII', 0, nfat, nfat, 0, 4096, 0xFFFFFFFE, 0, 0xFFFFFFFE, 0)
    header += b''.join(struct.pack('<I', i) for i in range(nfat)) + struct.pack('<I', 0xFFFFFFFF) * (109 - nfat)
    def dirent(name, typ, start, size, child=0xFFFFFFFF):
        n = name.encode('utf-16-le') + b'\x00\x00'
        e = n + b'\x00' * (64 - len(n)) + struct.pack('<HBB', len(n), typ, 1)
        e += struct.pack('<III', 0xFFFFFFFF, 0xFFFFFFFF, child) + b'\x00' * 36
        return e + struct.pack('<IIi', start, size, 0)
    d = dirent('Root Entry', 5, 0xFFFFFFFE, 0, 1) + dirent('Workbook', 2, first, nstream * SS)
    d += (b'\x00' * 64 + struct.pack('<HBB', 0, 0, 0) + struct.pack('<III', 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF) + b'\x00' * 48) * 2
    return header + b''.join(struct.pack('<I', x) for x in fat) + d + stream

open(sys.argv[1], 'wb').write(cfb(workbook(int(sys.argv[2]))))
