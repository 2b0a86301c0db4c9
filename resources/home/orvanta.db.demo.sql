-- Demo content of a fresh home, run into orvanta.db after its schema: three prizes and 200
-- participants whose remark marks them as demo data, so an organiser sees a working draw at once.

INSERT INTO JPList (ID, JXName, JXNum, JXGroup, JPName, JPPhoto, OrderNum, isReLuck) VALUES
  (1, '三等奖', 10, 2, '精美保温杯', 'Photos/JP1.png', 1, 1),
  (2, '二等奖', 5, 1, '蓝牙耳机', 'Photos/JP2.png', 2, 1),
  (3, '一等奖', 2, 1, '平板电脑', 'Photos/JP3.png', 3, 1);

-- 200 distinct names: surname n % 20, given name (13 * (n / 20) + 3 * (n % 20)) % 50 (13 is prime to 50,
-- so each surname gets ten different given names); six departments in turn.
WITH RECURSIVE
  seq(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM seq WHERE n < 199),
  surnames(list) AS (SELECT '王李张刘陈杨黄赵吴周徐孙马朱胡郭何林高罗'),
  givenNames(i, name) AS (VALUES
    (0, '志强'),
    (1, '秀英'),
    (2, '建华'),
    (3, '丽娟'),
    (4, '伟'),
    (5, '晓明'),
    (6, '海燕'),
    (7, '俊杰'),
    (8, '雪梅'),
    (9, '子涵'),
    (10, '浩然'),
    (11, '静'),
    (12, '文博'),
    (13, '欣怡'),
    (14, '国庆'),
    (15, '佳琪'),
    (16, '宇航'),
    (17, '梦瑶'),
    (18, '德华'),
    (19, '思远'),
    (20, '红霞'),
    (21, '鹏飞'),
    (22, '婷婷'),
    (23, '振宇'),
    (24, '雅琴'),
    (25, '明轩'),
    (26, '春燕'),
    (27, '磊'),
    (28, '晨曦'),
    (29, '立新'),
    (30, '慧敏'),
    (31, '嘉豪'),
    (32, '玉兰'),
    (33, '天佑'),
    (34, '晓燕'),
    (35, '凯'),
    (36, '诗涵'),
    (37, '永胜'),
    (38, '美玲'),
    (39, '一鸣'),
    (40, '翠萍'),
    (41, '子轩'),
    (42, '丹'),
    (43, '昊天'),
    (44, '淑芬'),
    (45, '宏伟'),
    (46, '若曦'),
    (47, '锦程'),
    (48, '桂英'),
    (49, '奕辰')
  ),
  departments(i, name) AS (VALUES
    (0, '研发部'), (1, '市场部'), (2, '销售部'), (3, '财务部'), (4, '行政部'), (5, '人力资源部')
  )
INSERT INTO UserList (ID, UserName, UserPart, DiffNum, UserPhoto, JxID, UserStatus)
SELECT seq.n + 1,
       substr(surnames.list, seq.n % 20 + 1, 1) || givenNames.name,
       '演示数据·' || departments.name,
       0, '', '', 0
FROM seq, surnames
JOIN givenNames ON givenNames.i = (13 * (seq.n / 20) + 3 * (seq.n % 20)) % 50
JOIN departments ON departments.i = seq.n % 6
ORDER BY seq.n;
