-- Template "蓝色星空": page, elements and styles of the draw screen (1024 x 768).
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

INSERT INTO LuckBg (BgW, BgH, BgColor, BgImg) VALUES (1024, 768, '0x0A1F4E', 'skin/sPhoto/蓝色星空.jpg');

-- Page elements: titles at the top, prize picture at the left, prize line and winners at the bottom.
INSERT INTO LuckObj (ObjName, ObjType, ObjDepth, ObjX, ObjY, ObjAlpha, bgColor, bgAlpha, borderType, borderNum, fTxt, fFont, fColor, fSize, fBold, fItalic, fUnderline, lineHeight, txtAlign, isShadown)
  VALUES ('txt_zbt', 'vbAddTxt', 10, 238, 34, 100, '0x0A1F4E', 0, 'round', 0, '2027年度盛典 幸运大抽奖', '黑体', '0xF4F7FF', 46, 'true', 'false', 'false', 1.2, 'center', 1);
INSERT INTO LuckObj (ObjName, ObjType, ObjDepth, ObjX, ObjY, ObjAlpha, bgColor, bgAlpha, borderType, borderNum, fTxt, fFont, fColor, fSize, fBold, fItalic, fUnderline, lineHeight, txtAlign, isShadown)
  VALUES ('txt_fbt', 'vbAddTxt', 11, 410, 96, 100, '0x0A1F4E', 0, 'round', 0, '好运连连 · 惊喜不断', '黑体', '0xA9C4FF', 22, 'false', 'false', 'false', 1.2, 'center', 1);
INSERT INTO LuckObj (ObjName, ObjType, ObjDepth, ObjX, ObjY, ObjAlpha, bgColor, bgAlpha, borderType, borderNum, fTxt, fFont, fColor, fSize, fBold, fItalic, fUnderline, lineHeight, txtAlign, isShadown)
  VALUES ('txt_jxname', 'vbAddTxt', 12, 40, 594, 100, '0x22345F', 75, 'round', 10, '本轮抽取：$Name2', '黑体', '0xFFFFFF', 28, 'true', 'false', 'false', 1.2, 'left', 1);
INSERT INTO LuckObj (ObjName, ObjType, ObjDepth, ObjX, ObjY, ObjAlpha, bgColor, bgAlpha, borderType, borderNum, fTxt, fFont, fColor, fSize, fBold, fItalic, fUnderline, lineHeight, txtAlign, isShadown)
  VALUES ('txt_jpname', 'vbAddTxt', 13, 330, 604, 100, '0x0A1F4E', 0, 'box', 0, '奖品：$Name1', '黑体', '0xDDE6FF', 24, 'false', 'false', 'false', 1.2, 'left', 1);
INSERT INTO LuckObj (ObjName, ObjType, ObjDepth, ObjX, ObjY, ObjAlpha, bgColor, bgAlpha, borderType, borderNum, fTxt, fFont, fColor, fSize, fBold, fItalic, fUnderline, lineHeight, txtAlign, isShadown)
  VALUES ('txt_jpinfo', 'vbAddTxt', 14, 690, 608, 100, '0x0A1F4E', 0, 'box', 0, '共 $1 份 · 剩余 $2 份', '黑体', '0xA9C4FF', 20, 'false', 'false', 'false', 1.2, 'left', 1);
INSERT INTO LuckObj (ObjName, ObjType, ObjDepth, ObjDirection, ObjX, ObjY, ObjW, ObjH, bgColor, bgAlpha, borderType, borderNum, fTxt, ObjAlpha, fFont, fColor, fSize, fBold, fItalic, fUnderline, SrcV, isShadown)
  VALUES ('scr_luckls', 'vbAddStxt', 15, 0, 40, 690, 944, 44, '0x030B24', 55, 'round', 22, '恭喜以上中奖的幸运伙伴！星光为你闪耀！', 100, '黑体', '0xDDE6FF', 22, 'false', 'false', 'false', 3, 1);
INSERT INTO LuckObj (ObjName, ObjType, ObjDepth, ObjX, ObjY, ObjW, ObjH, ObjAlpha, isImgFilter, ImgPath)
  VALUES ('img_jpimgs', 'vbAddImg', 5, 50, 180, 220, 400, 100, 'true', 'skin/sPhoto/蓝色星空_奖品.png');
INSERT INTO LuckObj (ObjName, ObjType, ObjDepth, ObjX, ObjY, ObjW, ObjH, fFont, fColor, fSize, fBold, fItalic, fUnderline)
  VALUES ('ssm_Tovras', 'vbAddJpBox', 4, 300, 170, 684, 400, '黑体', '0xDDE6FF', 32, 'true', 'false', 'false');

-- Styles: cells of the running names, title line and name cells of the winner display.
INSERT INTO LuckPlay (ObjName, BgType, BgColor, bgAlpha, DotX, DotY, PaddingNum, boxW, boxH, Speed, ColNum, fName, fColor, fSize, txtAlpha, fBold, fItalic, fUnderline, txtAlign, isShadown)
  VALUES ('blockValue', 'round', '0x1B2A5A', 88, 10, 10, 8, 70, 60, 1, 2, '黑体', '0xF4F7FF', 30, 100, 'true', 'false', 'false', 'center', 1);
INSERT INTO LuckPlay (ObjName, BgType, BgColor, bgAlpha, DotX, DotY, PaddingNum, boxW, boxH, Speed, ColNum, fName, fColor, fSize, txtAlpha, fBold, fItalic, fUnderline, txtAlign, isShadown)
  VALUES ('playTitle', 'box', '0x0B1535', 88, 5, 5, 8, 80, 72, 4, 3, '黑体', '0xCFE0FF', 32, 100, 'true', 'false', 'false', 'center', 1);
INSERT INTO LuckPlay (ObjName, BgType, BgColor, bgAlpha, DotX, DotY, PaddingNum, boxW, boxH, Speed, ColNum, fName, fColor, fSize, txtAlpha, fBold, fItalic, fUnderline, txtAlign, isShadown)
  VALUES ('playName', 'round', '0x22345F', 85, 8, 8, 6, 70, 60, 1, 2, '黑体', '0xFFFFFF', 24, 100, 'true', 'false', 'false', 'center', 0);
