#!/usr/bin/env python3
# Writes the SQL of the shipped templates into resources/home/skin (the factory copies in skin/bak link to it).
schema = """-- Template "{name}": page, elements and styles of the draw screen ({w} x {h}).
-- The home writer builds this file with journal_mode=DELETE: a template is complete as one file.

CREATE TABLE LuckBg (
  BgW INTEGER NOT NULL DEFAULT 1024,
  BgH INTEGER NOT NULL DEFAULT 768,
  BgColor TEXT NOT NULL DEFAULT '0x000000',
  BgImg TEXT NOT NULL DEFAULT ''
);

CREATE TABLE LuckObj (
  ObjName TEXT NOT NULL UNIQUE,
  ObjType TEXT NOT NULL,
  ObjDepth INTEGER NOT NULL DEFAULT 0,
  ObjX INTEGER NOT NULL DEFAULT 0,
  ObjY INTEGER NOT NULL DEFAULT 0,
  ObjW INTEGER NOT NULL DEFAULT 0,
  ObjH INTEGER NOT NULL DEFAULT 0,
  ObjAlpha INTEGER NOT NULL DEFAULT 100,
  ObjDirection INTEGER NOT NULL DEFAULT 0,
  bgColor TEXT NOT NULL DEFAULT '0xFFFFFF',
  bgAlpha INTEGER NOT NULL DEFAULT 0,
  borderType TEXT NOT NULL DEFAULT 'box',
  borderNum INTEGER NOT NULL DEFAULT 0,
  fTxt TEXT NOT NULL DEFAULT '',
  fFont TEXT NOT NULL DEFAULT '黑体',
  fColor TEXT NOT NULL DEFAULT '0x000000',
  fSize INTEGER NOT NULL DEFAULT 16,
  fBold TEXT NOT NULL DEFAULT 'false',
  fItalic TEXT NOT NULL DEFAULT 'false',
  fUnderline TEXT NOT NULL DEFAULT 'false',
  lineHeight REAL NOT NULL DEFAULT 1.2,
  txtAlign TEXT NOT NULL DEFAULT 'left',
  isShadown INTEGER NOT NULL DEFAULT 0,
  SrcV INTEGER NOT NULL DEFAULT 1,
  isImgFilter TEXT NOT NULL DEFAULT 'false',
  ImgPath TEXT NOT NULL DEFAULT '',
  isVisible INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE LuckPlay (
  ObjName TEXT NOT NULL UNIQUE,
  BgType TEXT NOT NULL DEFAULT 'box',
  BgColor TEXT NOT NULL DEFAULT '0xFFFFFF',
  bgAlpha INTEGER NOT NULL DEFAULT 50,
  DotX INTEGER NOT NULL DEFAULT 5,
  DotY INTEGER NOT NULL DEFAULT 5,
  PaddingNum INTEGER NOT NULL DEFAULT 5,
  boxW INTEGER NOT NULL DEFAULT 70,
  boxH INTEGER NOT NULL DEFAULT 60,
  Speed INTEGER NOT NULL DEFAULT 1,
  ColNum INTEGER NOT NULL DEFAULT 2,
  fName TEXT NOT NULL DEFAULT '黑体',
  fColor TEXT NOT NULL DEFAULT '0xFF0000',
  fSize INTEGER NOT NULL DEFAULT 26,
  txtAlpha INTEGER NOT NULL DEFAULT 100,
  fBold TEXT NOT NULL DEFAULT 'false',
  fItalic TEXT NOT NULL DEFAULT 'false',
  fUnderline TEXT NOT NULL DEFAULT 'false',
  txtAlign TEXT NOT NULL DEFAULT 'center',
  isShadown INTEGER NOT NULL DEFAULT 0
);

INSERT INTO LuckBg (BgW, BgH, BgColor, BgImg) VALUES ({w}, {h}, '{bgcolor}', 'skin/sPhoto/{name}.jpg');
"""

def q(v):
    if isinstance(v, str):
        return "'" + v.replace("'", "''") + "'"
    return str(v)

TEXT_COLS = ['ObjName', 'ObjType', 'ObjDepth', 'ObjX', 'ObjY', 'ObjAlpha', 'bgColor', 'bgAlpha', 'borderType', 'borderNum',
             'fTxt', 'fFont', 'fColor', 'fSize', 'fBold', 'fItalic', 'fUnderline', 'lineHeight', 'txtAlign', 'isShadown']
SCR_COLS = ['ObjName', 'ObjType', 'ObjDepth', 'ObjDirection', 'ObjX', 'ObjY', 'ObjW', 'ObjH', 'bgColor', 'bgAlpha',
            'borderType', 'borderNum', 'fTxt', 'ObjAlpha', 'fFont', 'fColor', 'fSize', 'fBold', 'fItalic', 'fUnderline', 'SrcV', 'isShadown']
IMG_COLS = ['ObjName', 'ObjType', 'ObjDepth', 'ObjX', 'ObjY', 'ObjW', 'ObjH', 'ObjAlpha', 'isImgFilter', 'ImgPath']
BOX_COLS = ['ObjName', 'ObjType', 'ObjDepth', 'ObjX', 'ObjY', 'ObjW', 'ObjH', 'fFont', 'fColor', 'fSize', 'fBold', 'fItalic', 'fUnderline']
PLAY_COLS = ['ObjName', 'BgType', 'BgColor', 'bgAlpha', 'DotX', 'DotY', 'PaddingNum', 'boxW', 'boxH', 'Speed', 'ColNum',
             'fName', 'fColor', 'fSize', 'txtAlpha', 'fBold', 'fItalic', 'fUnderline', 'txtAlign', 'isShadown']

def insert(table, cols, values):
    return f"INSERT INTO {table} ({', '.join(cols)})\n  VALUES ({', '.join(q(v) for v in values)});"

def template(name, w, h, bgcolor, comment, texts, scrolls, images, box, plays):
    out = [schema.format(name=name, w=w, h=h, bgcolor=bgcolor), comment]
    for t in texts:
        out.append(insert('LuckObj', TEXT_COLS, t))
    for s in scrolls:
        out.append(insert('LuckObj', SCR_COLS, s))
    for i in images:
        out.append(insert('LuckObj', IMG_COLS, i))
    out.append(insert('LuckObj', BOX_COLS, box))
    out.append('\n-- Styles: cells of the running names, title line and name cells of the winner display.')
    for p in plays:
        out.append(insert('LuckPlay', PLAY_COLS, p))
    return '\n'.join(out) + '\n'

red = template('红色盛典', 1920, 1080, '0xB0101F',
    '-- Page elements: titles at the top, prize column on the left, names run in the large framed box.',
    texts=[
        ['txt_zbt', 'vbAddTxt', 10, 468, 62, 100, '0x7A0614', 0, 'round', 0, '2027年度盛典 幸运大抽奖', '黑体', '0xFFD86B', 84, 'true', 'false', 'false', 1.2, 'center', 1],
        ['txt_fbt', 'vbAddTxt', 11, 782, 172, 100, '0x7A0614', 0, 'round', 0, '好运连连 · 惊喜不断', '黑体', '0xFFF1C9', 40, 'false', 'false', 'false', 1.2, 'center', 1],
        ['txt_jxname', 'vbAddTxt', 12, 110, 732, 100, '0x7A0614', 70, 'round', 14, '正在抽取：$Name2', '黑体', '0xFFD86B', 46, 'true', 'false', 'false', 1.2, 'left', 1],
        ['txt_jpname', 'vbAddTxt', 13, 124, 818, 100, '0x7A0614', 0, 'box', 0, '奖品：$Name1', '黑体', '0xFFF1C9', 36, 'false', 'false', 'false', 1.2, 'left', 1],
        ['txt_jpinfo', 'vbAddTxt', 14, 124, 870, 100, '0x7A0614', 0, 'box', 0, '共 $1 份 · 剩余 $2 份', '黑体', '0xFFE3A3', 30, 'false', 'false', 'false', 1.2, 'left', 1],
    ],
    scrolls=[
        ['scr_luckls', 'vbAddStxt', 15, 0, 300, 950, 1320, 60, '0x4A020C', 55, 'round', 30, '恭喜以上中奖的幸运伙伴！祝大家新年快乐，万事如意！', 100, '黑体', '0xFFE9A8', 32, 'false', 'false', 'false', 3, 1],
    ],
    images=[
        ['img_jpimgs', 'vbAddImg', 5, 120, 300, 400, 400, 100, 'false', 'skin/sPhoto/红色盛典_奖品.png'],
    ],
    box=['ssm_Tovras', 'vbAddJpBox', 4, 600, 300, 1200, 600, '黑体', '0xFFD86B', 48, 'true', 'false', 'false'],
    plays=[
        ['blockValue', 'round', '0xFFD35C', 92, 14, 14, 8, 70, 60, 1, 2, '黑体', '0x8B0000', 44, 100, 'true', 'false', 'false', 'center', 0],
        ['playTitle', 'box', '0x8B0000', 85, 5, 5, 12, 80, 72, 5, 4, '黑体', '0xFFD86B', 48, 100, 'true', 'false', 'false', 'center', 1],
        ['playName', 'round', '0xFFF6E0', 92, 12, 12, 8, 70, 60, 1, 2, '黑体', '0x9B111E', 32, 100, 'true', 'false', 'false', 'center', 0],
    ])

blue = template('蓝色星空', 1024, 768, '0x0A1F4E',
    '-- Page elements: titles at the top, prize picture at the left, prize line and winners at the bottom.',
    texts=[
        ['txt_zbt', 'vbAddTxt', 10, 238, 34, 100, '0x0A1F4E', 0, 'round', 0, '2027年度盛典 幸运大抽奖', '黑体', '0xF4F7FF', 46, 'true', 'false', 'false', 1.2, 'center', 1],
        ['txt_fbt', 'vbAddTxt', 11, 410, 96, 100, '0x0A1F4E', 0, 'round', 0, '好运连连 · 惊喜不断', '黑体', '0xA9C4FF', 22, 'false', 'false', 'false', 1.2, 'center', 1],
        ['txt_jxname', 'vbAddTxt', 12, 40, 594, 100, '0x22345F', 75, 'round', 10, '本轮抽取：$Name2', '黑体', '0xFFFFFF', 28, 'true', 'false', 'false', 1.2, 'left', 1],
        ['txt_jpname', 'vbAddTxt', 13, 330, 604, 100, '0x0A1F4E', 0, 'box', 0, '奖品：$Name1', '黑体', '0xDDE6FF', 24, 'false', 'false', 'false', 1.2, 'left', 1],
        ['txt_jpinfo', 'vbAddTxt', 14, 690, 608, 100, '0x0A1F4E', 0, 'box', 0, '共 $1 份 · 剩余 $2 份', '黑体', '0xA9C4FF', 20, 'false', 'false', 'false', 1.2, 'left', 1],
    ],
    scrolls=[
        ['scr_luckls', 'vbAddStxt', 15, 0, 40, 690, 944, 44, '0x030B24', 55, 'round', 22, '恭喜以上中奖的幸运伙伴！星光为你闪耀！', 100, '黑体', '0xDDE6FF', 22, 'false', 'false', 'false', 3, 1],
    ],
    images=[
        ['img_jpimgs', 'vbAddImg', 5, 50, 180, 220, 400, 100, 'true', 'skin/sPhoto/蓝色星空_奖品.png'],
    ],
    box=['ssm_Tovras', 'vbAddJpBox', 4, 300, 170, 684, 400, '黑体', '0xDDE6FF', 32, 'true', 'false', 'false'],
    plays=[
        ['blockValue', 'round', '0x1B2A5A', 88, 10, 10, 8, 70, 60, 1, 2, '黑体', '0xF4F7FF', 30, 100, 'true', 'false', 'false', 'center', 1],
        ['playTitle', 'box', '0x0B1535', 88, 5, 5, 8, 80, 72, 4, 3, '黑体', '0xCFE0FF', 32, 100, 'true', 'false', 'false', 'center', 1],
        ['playName', 'round', '0x22345F', 85, 8, 8, 6, 70, 60, 1, 2, '黑体', '0xFFFFFF', 24, 100, 'true', 'false', 'false', 'center', 0],
    ])

import os
base = os.path.join(os.path.dirname(os.path.abspath(__file__)), '../../../resources/home/skin')
for name, text in (('红色盛典', red), ('蓝色星空', blue)):
    with open(f'{base}/{name}.jsk.sql', 'w', encoding='utf-8') as f:
        f.write(text)
