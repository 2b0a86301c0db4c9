-- Main database: participants, prizes, draw-screen hotkeys and the administrator password.
-- Dates are text 'YYYY-MM-DD HH:MM:SS' so they sort as text.

CREATE TABLE UserList (
  ID         INTEGER PRIMARY KEY,
  UserName   TEXT COLLATE NOCASE,
  UserPart   TEXT COLLATE NOCASE,
  DiffNum    INTEGER DEFAULT 0,
  UserPhoto  TEXT DEFAULT '',
  JxID       TEXT DEFAULT '',
  UserStatus INTEGER DEFAULT 0,
  UpdateTime TEXT
);

-- Duplicate test on name and remark; draw queries filter on the result code.
CREATE INDEX UserList_NamePart ON UserList (UserName, UserPart);
CREATE INDEX UserList_Status ON UserList (UserStatus);

CREATE TABLE JPList (
  ID        INTEGER PRIMARY KEY,
  JXName    TEXT,
  JXNum     INTEGER,
  JXGroup   INTEGER,
  JPName    TEXT,
  JPPhoto   TEXT,
  OrderNum  INTEGER,
  isReLuck  INTEGER DEFAULT 0,
  RangeType INTEGER DEFAULT 0,
  RangeNum1 INTEGER DEFAULT 0,
  RangeNum2 INTEGER DEFAULT 0,
  JXHave    INTEGER DEFAULT 0,
  RangeOnly INTEGER DEFAULT 0
);

CREATE TABLE KeyBoard (
  ID      INTEGER PRIMARY KEY,
  KeyName TEXT,
  KeyAsc  INTEGER
);

CREATE TABLE UPassWord (
  ID         INTEGER PRIMARY KEY,
  isPassWord INTEGER,
  pwd        TEXT
);

-- KeyAsc holds Windows virtual-key codes; -1 means no key.
INSERT INTO KeyBoard (ID, KeyName, KeyAsc) VALUES
  (1, 'starKey', 32),      -- Space
  (2, 'stopKey', 32),      -- Space (start when idle, stop while drawing)
  (3, 'clearKey', 67),     -- C
  (4, 'cancelKey', 90),    -- Z
  (5, 'lstOutKey', 69),    -- E
  (6, 'lstPrtKey', 80),    -- P
  (7, 'playLuckKey', 76),  -- L
  (8, 'soundKey', 77),     -- M
  (9, 'screenKey', 70);    -- F

-- Default password 580724: characters 9 to 24 of its lowercase hexadecimal MD5 digest.
INSERT INTO UPassWord (ID, isPassWord, pwd) VALUES (1, 0, 'e8b861afd3137c4e');
