-- Template "红色盛典": page, elements and styles of the draw screen (1920 x 1080).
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

INSERT INTO LuckBg (BgW, BgH, BgColor, BgImg) VALUES (1920, 1080, '0xB0101F', 'skin/sPhoto/红色盛典.jpg');

-- Page elements: titles at the top, prize column on the left, names run in the large framed box.
INSERT INTO LuckObj (ObjName, ObjType, ObjDepth, ObjX, ObjY, ObjAlpha, bgColor, bgAlpha, borderType, borderNum, fTxt, fFont, fColor, fSize, fBold, fItalic, fUnderline, lineHeight, txtAlign, isShadown)
  VALUES ('txt_zbt', 'vbAddTxt', 10, 468, 62, 100, '0x7A0614', 0, 'round', 0, '2027年度盛典 幸运大抽奖', '黑体', '0xFFD86B', 84, 'true', 'false', 'false', 1.2, 'center', 1);
INSERT INTO LuckObj (ObjName, ObjType, ObjDepth, ObjX, ObjY, ObjAlpha, bgColor, bgAlpha, borderType, borderNum, fTxt, fFont, fColor, fSize, fBold, fItalic, fUnderline, lineHeight, txtAlign, isShadown)
  VALUES ('txt_fbt', 'vbAddTxt', 11, 782, 172, 100, '0x7A0614', 0, 'round', 0, '好运连连 · 惊喜不断', '黑体', '0xFFF1C9', 40, 'false', 'false', 'false', 1.2, 'center', 1);
INSERT INTO LuckObj (ObjName, ObjType, ObjDepth, ObjX, ObjY, ObjAlpha, bgColor, bgAlpha, borderType, borderNum, fTxt, fFont, fColor, fSize, fBold, fItalic, fUnderline, lineHeight, txtAlign, isShadown)
  VALUES ('txt_jxname', 'vbAddTxt', 12, 110, 732, 100, '0x7A0614', 70, 'round', 14, '正在抽取：$Name2', '黑体', '0xFFD86B', 46, 'true', 'false', 'false', 1.2, 'left', 1);
INSERT INTO LuckObj (ObjName, ObjType, ObjDepth, ObjX, ObjY, ObjAlpha, bgColor, bgAlpha, borderType, borderNum, fTxt, fFont, fColor, fSize, fBold, fItalic, fUnderline, lineHeight, txtAlign, isShadown)
  VALUES ('txt_jpname', 'vbAddTxt', 13, 124, 818, 100, '0x7A0614', 0, 'box', 0, '奖品：$Name1', '黑体', '0xFFF1C9', 36, 'false', 'false', 'false', 1.2, 'left', 1);
INSERT INTO LuckObj (ObjName, ObjType, ObjDepth, ObjX, ObjY, ObjAlpha, bgColor, bgAlpha, borderType, borderNum, fTxt, fFont, fColor, fSize, fBold, fItalic, fUnderline, lineHeight, txtAlign, isShadown)
  VALUES ('txt_jpinfo', 'vbAddTxt', 14, 124, 870, 100, '0x7A0614', 0, 'box', 0, '共 $1 份 · 剩余 $2 份', '黑体', '0xFFE3A3', 30, 'false', 'false', 'false', 1.2, 'left', 1);
INSERT INTO LuckObj (ObjName, ObjType, ObjDepth, ObjDirection, ObjX, ObjY, ObjW, ObjH, bgColor, bgAlpha, borderType, borderNum, fTxt, ObjAlpha, fFont, fColor, fSize, fBold, fItalic, fUnderline, SrcV, isShadown)
  VALUES ('scr_luckls', 'vbAddStxt', 15, 0, 300, 950, 1320, 60, '0x4A020C', 55, 'round', 30, '恭喜以上中奖的幸运伙伴！祝大家新年快乐，万事如意！', 100, '黑体', '0xFFE9A8', 32, 'false', 'false', 'false', 3, 1);
INSERT INTO LuckObj (ObjName, ObjType, ObjDepth, ObjX, ObjY, ObjW, ObjH, ObjAlpha, isImgFilter, ImgPath)
  VALUES ('img_jpimgs', 'vbAddImg', 5, 120, 300, 400, 400, 100, 'false', 'skin/sPhoto/红色盛典_奖品.png');
INSERT INTO LuckObj (ObjName, ObjType, ObjDepth, ObjX, ObjY, ObjW, ObjH, fFont, fColor, fSize, fBold, fItalic, fUnderline)
  VALUES ('ssm_Tovras', 'vbAddJpBox', 4, 600, 300, 1200, 600, '黑体', '0xFFD86B', 48, 'true', 'false', 'false');

-- Styles: cells of the running names, title line and name cells of the winner display.
INSERT INTO LuckPlay (ObjName, BgType, BgColor, bgAlpha, DotX, DotY, PaddingNum, boxW, boxH, Speed, ColNum, fName, fColor, fSize, txtAlpha, fBold, fItalic, fUnderline, txtAlign, isShadown)
  VALUES ('blockValue', 'round', '0xFFD35C', 92, 14, 14, 8, 70, 60, 1, 2, '黑体', '0x8B0000', 44, 100, 'true', 'false', 'false', 'center', 0);
INSERT INTO LuckPlay (ObjName, BgType, BgColor, bgAlpha, DotX, DotY, PaddingNum, boxW, boxH, Speed, ColNum, fName, fColor, fSize, txtAlpha, fBold, fItalic, fUnderline, txtAlign, isShadown)
  VALUES ('playTitle', 'box', '0x8B0000', 85, 5, 5, 12, 80, 72, 5, 4, '黑体', '0xFFD86B', 48, 100, 'true', 'false', 'false', 'center', 1);
INSERT INTO LuckPlay (ObjName, BgType, BgColor, bgAlpha, DotX, DotY, PaddingNum, boxW, boxH, Speed, ColNum, fName, fColor, fSize, txtAlpha, fBold, fItalic, fUnderline, txtAlign, isShadown)
  VALUES ('playName', 'round', '0xFFF6E0', 92, 12, 12, 8, 70, 60, 1, 2, '黑体', '0x9B111E', 32, 100, 'true', 'false', 'false', 'center', 0);
