/*
 * Opens one SQLite template file under a connection name of its own and reads LuckBg, LuckObj and
 * LuckPlay rows into the header's structs; it also writes the page size back. open() must succeed
 * before any read. A failing read stores a described error in m_lastError, and a later success
 * leaves that error in place, so callers check it right after the call. Rows become structs by
 * column name through elementOf and lookOf, so the column order in the table does not matter.
 */
#include "TemplateDatabase.h"

#include "DatabaseError.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace {

// The value is trimmed, then "true" in any case or "1" counts as true. For example, " TRUE " gives
// true, while "2", "yes" or NULL give false.
bool flagOf(const QVariant& value)
{
    const QString text = value.toString().trimmed();
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1");
}

// The font columns of a LuckObj or LuckPlay row; the two tables name the font column differently and
// only LuckPlay has a text alpha.
TextLook lookOf(const QSqlRecord& r, const char* fontColumn, const char* alphaColumn)
{
    // A column the row lacks yields an invalid value, which reads as empty text, 0 or false.
    auto v = [&](const char* column) { return r.value(QLatin1String(column)); };
    TextLook look;
    look.font = v(fontColumn).toString();
    look.color = v("fColor").toString();
    look.size = v("fSize").toInt();
    // LuckObj passes no alpha column, so its look stays at 100.
    look.alpha = alphaColumn ? v(alphaColumn).toInt() : 100;
    look.bold = flagOf(v("fBold"));
    look.italic = flagOf(v("fItalic"));
    look.underline = flagOf(v("fUnderline"));
    look.align = v("txtAlign").toString();
    look.shadow = v("isShadown").toInt();
    return look;
}

TemplateElement elementOf(const QSqlQuery& q)
{
    const QSqlRecord r = q.record();
    auto v = [&](const char* column) { return r.value(QLatin1String(column)); };
    TemplateElement e;
    e.name = v("ObjName").toString();
    e.type = v("ObjType").toString().trimmed();
    e.depth = v("ObjDepth").toInt();
    e.geometry = {v("ObjX").toInt(), v("ObjY").toInt(), v("ObjW").toInt(), v("ObjH").toInt()};
    e.alpha = v("ObjAlpha").toInt();
    e.direction = v("ObjDirection").toInt();
    e.bgColor = v("bgColor").toString();
    e.bgAlpha = v("bgAlpha").toInt();
    e.borderType = v("borderType").toString();
    e.borderNum = v("borderNum").toInt();
    e.text = v("fTxt").toString();
    e.look = lookOf(r, "fFont", nullptr);
    // A missing lineHeight column reads as 0.0, which overwrites the struct's default of 1.
    e.lineHeight = v("lineHeight").toDouble();
    e.speed = v("SrcV").toInt();
    e.reflection = flagOf(v("isImgFilter"));
    e.imagePath = v("ImgPath").toString();
    e.visible = flagOf(v("isVisible"));
    return e;
}

// Accepts the same spellings as flagOf for untrimmed values: the integer 1, the text '1', or
// 'true' in any case.
const char* const visibleCondition = "(isVisible=1 OR isVisible='1' OR lower(isVisible)='true')";

}

TemplateDatabase::TemplateDatabase()
    : m_connectionName(QStringLiteral("template-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

TemplateDatabase::~TemplateDatabase()
{
    close();
}

bool TemplateDatabase::open(const QString& filePath, QString* errorText)
{
    // Closing first matters because addDatabase with a name that is still registered would replace
    // that connection.
    close();
    m_filePath = filePath;
    if (!QFileInfo(filePath).isFile()) {
        m_lastError = QStringLiteral("找不到文件: %1").arg(filePath);
        if (errorText)
            *errorText = m_lastError;
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(filePath);
    if (!db.open()) {
        m_lastError = DatabaseError::describe(db.lastError(), QStringLiteral("打开模板"), filePath);
        if (errorText)
            *errorText = m_lastError;
        // The handle is dropped before removeDatabase, which warns while a QSqlDatabase copy of
        // the connection is still alive.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        return false;
    }
    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    QSqlQuery check(db);
    // SQLite opens a non-database file without complaint and fails only on the first query. This
    // probe therefore rejects both such files and databases without LuckBg.
    if (!check.exec(QStringLiteral("SELECT count(*) FROM LuckBg"))) {
        m_lastError = DatabaseError::describe(check.lastError(), QStringLiteral("打开模板"), filePath);
        if (errorText)
            *errorText = m_lastError;
        // The queries are released before close and removal so that none still holds the
        // connection.
        check = QSqlQuery();
        pragma = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        return false;
    }
    return true;
}

void TemplateDatabase::close()
{
    // Returns at once when nothing is registered, so the destructor and open() can both call it.
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        // The scope ends this handle before removeDatabase. Passing false keeps database() from
        // reopening the connection.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool TemplateDatabase::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && db().isOpen();
}

QSqlDatabase TemplateDatabase::db() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

std::optional<TemplateBackground> TemplateDatabase::background()
{
    QSqlQuery q(db());
    // Only the first row is read, although updatePage writes every row.
    if (!q.exec(QStringLiteral("SELECT BgW, BgH, BgColor, BgImg FROM LuckBg LIMIT 1"))) {
        m_lastError = DatabaseError::describe(q.lastError(), QStringLiteral("读取或保存模板"), m_filePath);
        return std::nullopt;
    }
    // An empty table returns nullopt without setting lastError.
    if (!q.next())
        return std::nullopt;
    TemplateBackground bg;
    bg.width = q.value(0).toInt();
    bg.height = q.value(1).toInt();
    bg.color = q.value(2).toString();
    bg.image = q.value(3).toString();
    return bg;
}

QList<TemplateElement> TemplateDatabase::visibleElements()
{
    QList<TemplateElement> result;
    QSqlQuery q(db());
    q.setForwardOnly(true);
    // rowid breaks ties within a depth. For example, depths 2, 1, 1 at rowids 1, 2, 3 come back as
    // rowids 2, 3, 1.
    if (!q.exec(QStringLiteral("SELECT * FROM LuckObj WHERE %1 ORDER BY ObjDepth ASC, rowid ASC")
                    .arg(QLatin1String(visibleCondition)))) {
        m_lastError = DatabaseError::describe(q.lastError(), QStringLiteral("读取或保存模板"), m_filePath);
        return result;
    }
    while (q.next())
        result << elementOf(q);
    return result;
}

std::optional<TemplateElement> TemplateDatabase::visibleElement(const QString& name)
{
    QSqlQuery q(db());
    // Only the name is bound. The condition text is a fixed constant.
    q.prepare(QStringLiteral("SELECT * FROM LuckObj WHERE ObjName=? AND %1").arg(QLatin1String(visibleCondition)));
    q.addBindValue(name);
    if (!q.exec()) {
        m_lastError = DatabaseError::describe(q.lastError(), QStringLiteral("读取或保存模板"), m_filePath);
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    return elementOf(q);
}

std::optional<TemplateElement> TemplateDatabase::element(const QString& name)
{
    QSqlQuery q(db());
    // Unlike visibleElement, this applies no visibility filter.
    q.prepare(QStringLiteral("SELECT * FROM LuckObj WHERE ObjName=?"));
    q.addBindValue(name);
    if (!q.exec()) {
        m_lastError = DatabaseError::describe(q.lastError(), QStringLiteral("读取或保存模板"), m_filePath);
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    return elementOf(q);
}

std::optional<TemplateStyle> TemplateDatabase::style(const QString& name)
{
    QSqlQuery q(db());
    // When several rows share a name, only the first is used.
    q.prepare(QStringLiteral("SELECT * FROM LuckPlay WHERE ObjName=? LIMIT 1"));
    q.addBindValue(name);
    if (!q.exec()) {
        m_lastError = DatabaseError::describe(q.lastError(), QStringLiteral("读取或保存模板"), m_filePath);
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    const QSqlRecord r = q.record();
    auto v = [&](const char* column) { return r.value(QLatin1String(column)); };
    TemplateStyle s;
    s.name = v("ObjName").toString();
    s.bgType = v("BgType").toString();
    s.bgColor = v("BgColor").toString();
    s.bgAlpha = v("bgAlpha").toInt();
    s.dotX = v("DotX").toInt();
    s.dotY = v("DotY").toInt();
    s.padding = v("PaddingNum").toInt();
    s.boxW = v("boxW").toInt();
    s.boxH = v("boxH").toInt();
    s.speed = v("Speed").toInt();
    s.columns = v("ColNum").toInt();
    // LuckPlay names its font column fName and stores a text alpha in txtAlpha.
    s.look = lookOf(r, "fName", "txtAlpha");
    return s;
}

bool TemplateDatabase::updatePage(int width, int height, const std::optional<QString>& backgroundImage)
{
    QSqlQuery q(db());
    // nullopt leaves BgImg untouched, while an empty string sets it to empty.
    if (backgroundImage) {
        q.prepare(QStringLiteral("UPDATE LuckBg SET BgW=?, BgH=?, BgImg=?"));
        q.addBindValue(width);
        q.addBindValue(height);
        q.addBindValue(*backgroundImage);
    } else {
        q.prepare(QStringLiteral("UPDATE LuckBg SET BgW=?, BgH=?"));
        q.addBindValue(width);
        q.addBindValue(height);
    }
    // An update that matches no rows still counts as success.
    if (!q.exec()) {
        m_lastError = DatabaseError::describe(q.lastError(), QStringLiteral("读取或保存模板"), m_filePath);
        return false;
    }
    return true;
}
