/*
 * Turns each designer edit into one SQL statement on the LuckObj element table or the LuckPlay
 * style table and runs it through run(), which prepares, binds the values in order and executes.
 * Inserts fill fixed defaults for a new text, scrolling text or picture row, while updates write
 * one element's geometry, depth, visibility or style by ObjName. The read helpers (newDepth,
 * depthOf, neighbour, imagePath) support depth ordering and file cleanup. A failed statement
 * leaves a readable message in m_lastError and returns false or nullopt, so callers decide what to
 * show.
 */
#include "TemplateEdits.h"

#include "DatabaseError.h"
#include "StageCodec.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

namespace {

// Every bool flag goes through StageCodec::flagText, so all updates write flags in one text form.
QString flag(bool value)
{
    return StageCodec::flagText(value);
}

// Placeholders cannot name a column, so setStyle splices in the name from this fixed switch; the
// spellings, such as "bgAlpha" and "boxW", must match the LuckPlay columns exactly.
const char* columnName(TemplateEdits::StyleColumn column)
{
    switch (column) {
    case TemplateEdits::StyleColumn::BgType: return "BgType";
    case TemplateEdits::StyleColumn::BgColor: return "BgColor";
    case TemplateEdits::StyleColumn::BgAlpha: return "bgAlpha";
    case TemplateEdits::StyleColumn::DotX: return "DotX";
    case TemplateEdits::StyleColumn::DotY: return "DotY";
    case TemplateEdits::StyleColumn::PaddingNum: return "PaddingNum";
    case TemplateEdits::StyleColumn::BoxW: return "boxW";
    case TemplateEdits::StyleColumn::BoxH: return "boxH";
    case TemplateEdits::StyleColumn::Speed: return "Speed";
    case TemplateEdits::StyleColumn::ColNum: return "ColNum";
    }
    // Reached only by a value outside the enum; it falls back to the first column.
    return "BgType";
}

}

// Values bind positionally, so the list order must match the order of the "?" marks in sql; one
// missing or extra value shifts every column after it.
bool TemplateEdits::run(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(m_db);
    if (!q.prepare(sql)) {
        // Prepare and exec failures both record the described error under the save context and
        // stop before anything is written.
        m_lastError = DatabaseError::describe(q.lastError(), QStringLiteral("保存模板"), m_db);
        return false;
    }
    for (const QVariant& value : values)
        q.addBindValue(value);
    if (!q.exec()) {
        m_lastError = DatabaseError::describe(q.lastError(), QStringLiteral("保存模板"), m_db);
        return false;
    }
    return true;
}

std::optional<int> TemplateEdits::newDepth()
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT ObjDepth FROM LuckObj ORDER BY ObjDepth DESC LIMIT 1"))) {
        m_lastError = DatabaseError::describe(q.lastError(), QStringLiteral("读取模板"), m_db);
        return std::nullopt;
    }
    // An empty table, or a NULL or blank top value, gives 0. Otherwise depths 0, 3 and 7 give 7 +
    // 1 = 8, putting the new element on top.
    if (!q.next() || q.value(0).isNull() || q.value(0).toString().trimmed().isEmpty())
        return 0;
    return q.value(0).toInt() + 1;
}

bool TemplateEdits::insertText(const QString& name, int depth, int x, int y)
{
    // New plain texts start opaque with a white half-transparent rounded box, black 16-point bold
    // placeholder text, and isVisible 1.
    return run(QStringLiteral("INSERT INTO LuckObj (ObjName,ObjType,ObjDepth,ObjX,ObjY,ObjAlpha,bgColor,bgAlpha,borderNum,"
                              "borderType,fTxt,fFont,fColor,fSize,fBold,fItalic,fUnderline,isVisible) "
                              "VALUES (?,'vbAddTxt',?,?,?,100,'0xFFFFFF',50,5,'round',?,'宋体','0x000000',16,'true','false','false',1)"),
               {name, depth, x, y, QStringLiteral("新增普通文字，双击文字可以进行编辑")});
}

bool TemplateEdits::insertScrollText(const QString& name, int depth, int x, int y)
{
    // A scrolling text starts 280 x 20 with direction 0 and SrcV 1; updateScrollText later writes
    // the speed into SrcV.
    return run(QStringLiteral("INSERT INTO LuckObj (ObjName,ObjType,ObjDepth,ObjDirection,ObjX,ObjY,ObjW,ObjH,bgColor,bgAlpha,"
                              "borderType,borderNum,fTxt,ObjAlpha,fFont,fColor,fSize,fBold,fItalic,fUnderline,SrcV) "
                              "VALUES (?,'vbAddStxt',?,0,?,?,280,20,'0xFFFFFF',50,'round',5,?,100,'宋体','0x000000',14,'false','false','false',1)"),
               {name, depth, x, y, QStringLiteral("请双击输入滚动文字信息...")});
}

bool TemplateEdits::insertPicture(const QString& name, const QString& type, int depth, int x, int y, const QString& relativePath)
{
    // An animation row gets no ObjAlpha or isImgFilter; other pictures start opaque with the
    // filter off.
    if (type == QLatin1String("vbAddSwf"))
        return run(QStringLiteral("INSERT INTO LuckObj (ObjName,ObjType,ObjDepth,ObjX,ObjY,ObjW,ObjH,ImgPath) VALUES (?,?,?,?,?,0,0,?)"),
                   {name, type, depth, x, y, relativePath});
    return run(QStringLiteral("INSERT INTO LuckObj (ObjName,ObjType,ObjDepth,ObjX,ObjY,ObjW,ObjH,ObjAlpha,isImgFilter,ImgPath) "
                              "VALUES (?,?,?,?,?,0,0,100,'false',?)"),
               {name, type, depth, x, y, relativePath});
}

bool TemplateEdits::moveElement(const QString& name, int x, int y)
{
    return run(QStringLiteral("UPDATE LuckObj SET ObjX=?, ObjY=? WHERE ObjName=?"), {x, y, name});
}

bool TemplateEdits::moveAndResize(const QString& name, const Geometry& g)
{
    return run(QStringLiteral("UPDATE LuckObj SET ObjX=?, ObjY=?, ObjW=?, ObjH=? WHERE ObjName=?"), {g.x, g.y, g.width, g.height, name});
}

// A failed query and an element at depth 0 both return 0, so the two cannot be told apart here.
int TemplateEdits::depthOf(const QString& name)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT ObjDepth FROM LuckObj WHERE ObjName=?"));
    q.addBindValue(name);
    if (!q.exec() || !q.next())
        return 0;
    return q.value(0).toInt();
}

std::optional<TemplateEdits::Neighbour> TemplateEdits::neighbour(int depth, bool up)
{
    QSqlQuery q(m_db);
    // Up finds the smallest depth above; down finds the largest below. With depths 2, 5 and 9,
    // depth 5 gives 9 upward and 2 downward.
    q.prepare(up ? QStringLiteral("SELECT ObjName, ObjDepth FROM LuckObj WHERE ObjDepth>? ORDER BY ObjDepth ASC LIMIT 1")
                 : QStringLiteral("SELECT ObjName, ObjDepth FROM LuckObj WHERE ObjDepth<? ORDER BY ObjDepth DESC LIMIT 1"));
    q.addBindValue(depth);
    if (!q.exec()) {
        m_lastError = DatabaseError::describe(q.lastError(), QStringLiteral("读取模板"), m_db);
        return std::nullopt;
    }
    // The top or bottom of the stack also gives nullopt, but only a query error sets lastError.
    if (!q.next())
        return std::nullopt;
    return Neighbour{q.value(0).toString(), q.value(1).toInt()};
}

bool TemplateEdits::setDepth(const QString& name, int depth)
{
    return run(QStringLiteral("UPDATE LuckObj SET ObjDepth=? WHERE ObjName=?"), {depth, name});
}

bool TemplateEdits::setVisible(const QString& name, bool visible)
{
    // isVisible is stored as the integer 1 or 0, as insertText writes it, not as a flag text.
    return run(QStringLiteral("UPDATE LuckObj SET isVisible=? WHERE ObjName=?"), {visible ? 1 : 0, name});
}

bool TemplateEdits::deleteElement(const QString& name)
{
    // Only the row goes; any picture file of the element stays on disk.
    return run(QStringLiteral("DELETE FROM LuckObj WHERE ObjName=?"), {name});
}

QString TemplateEdits::imagePath(const QString& name)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT ImgPath FROM LuckObj WHERE ObjName=?"));
    q.addBindValue(name);
    if (!q.exec() || !q.next())
        return {};
    return q.value(0).toString();
}

bool TemplateEdits::updateText(const QString& name, const TextStyle& s)
{
    // The text passes through StageCodec::textForStage before it is stored.
    return run(QStringLiteral("UPDATE LuckObj SET ObjAlpha=?, bgColor=?, bgAlpha=?, borderNum=?, borderType=?, fTxt=?, fFont=?, "
                              "fColor=?, fSize=?, fBold=?, fItalic=?, fUnderline=?, isShadown=? WHERE ObjName=?"),
               {s.alpha, s.bgColor, s.bgAlpha, s.borderNum, s.borderType, StageCodec::textForStage(s.text), s.look.font,
                s.look.color, s.look.size, flag(s.look.bold), flag(s.look.italic), flag(s.look.underline), s.look.shadow, name});
}

bool TemplateEdits::updateScrollText(const QString& name, const ScrollStyle& s)
{
    const TextStyle& t = s.text;
    // Values follow the placeholder order. Leaving out fTxt removes both its "?" and its value, so
    // 17 placeholders meet 17 values, or 18 with the text.
    QVariantList values{t.alpha, t.bgColor, t.bgAlpha, t.borderNum, t.borderType};
    if (s.storeText)
        values << StageCodec::textForStage(t.text);
    values << t.look.font << t.look.color << t.look.size << flag(t.look.bold) << flag(t.look.italic)
           << flag(t.look.underline) << t.look.shadow << s.speed
           << s.direction << s.width << s.height << name;
    return run(QStringLiteral("UPDATE LuckObj SET ObjAlpha=?, bgColor=?, bgAlpha=?, borderNum=?, borderType=?, %1fFont=?, "
                              "fColor=?, fSize=?, fBold=?, fItalic=?, fUnderline=?, isShadown=?, SrcV=?, ObjDirection=?, "
                              "ObjW=?, ObjH=? WHERE ObjName=?")
                   .arg(s.storeText ? QStringLiteral("fTxt=?, ") : QString()),
               values);
}

bool TemplateEdits::updatePicture(const QString& name, int alpha, bool reflection, int factor)
{
    // The height is scaled inside SQL. With factor 2, ObjH 100 becomes 200 when reflection goes on
    // and 50 when it goes off.
    return run(reflection ? QStringLiteral("UPDATE LuckObj SET ObjAlpha=?, isImgFilter=?, ObjH=ObjH*? WHERE ObjName=?")
                          : QStringLiteral("UPDATE LuckObj SET ObjAlpha=?, isImgFilter=?, ObjH=ObjH/? WHERE ObjName=?"),
               {alpha, flag(reflection), factor, name});
}

bool TemplateEdits::updateAnimation(const QString& name, int width, int height)
{
    return run(QStringLiteral("UPDATE LuckObj SET ObjW=?, ObjH=? WHERE ObjName=?"), {width, height, name});
}

bool TemplateEdits::setStyle(const QString& row, StyleColumn column, const QVariant& value)
{
    return run(QStringLiteral("UPDATE LuckPlay SET %1=? WHERE ObjName=?").arg(QLatin1String(columnName(column))), {value, row});
}

bool TemplateEdits::setFont(const QString& row, const TextLook& f)
{
    // Unlike an element's text, a LuckPlay row stores the look's alpha and alignment in txtAlpha
    // and txtAlign.
    return run(QStringLiteral("UPDATE LuckPlay SET txtAlpha=?, fName=?, fColor=?, fSize=?, fBold=?, fItalic=?, fUnderline=?, "
                              "isShadown=?, txtAlign=? WHERE ObjName=?"),
               {f.alpha, f.font, f.color, f.size, flag(f.bold), flag(f.italic), flag(f.underline),
                f.shadow, f.align, row});
}
