/*
 * Splits sealing into two steps for a list read on another connection. beginSeal() resets the
 * single DrawSealing row to Touched 0. finishSeal() seals in one transaction, but only while
 * nothing is sealed yet and Touched is still 0.
 */
#include "DrawRecord.h"

#include "MainDatabase.h"
#include "SqlTransaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
const QString sealWork = QStringLiteral("封存名单");
}

bool DrawRecord::beginSeal(QString* errorText)
{
    QSqlQuery query(m_db.db());
    // INSERT OR REPLACE on the fixed ID 1 keeps at most one row and resets Touched to 0, whether
    // or not a row already existed.
    if (!query.exec(QStringLiteral("INSERT OR REPLACE INTO DrawSealing (ID, Touched) VALUES (1, 0)")))
        return fail(sealWork, query.lastError().text(), errorText);
    return true;
}

bool DrawRecord::finishSeal(const ListSnapshot& list, bool& stale, QString* errorText)
{
    stale = false;
    QSqlDatabase db = m_db.db();
    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return fail(sealWork, db.lastError().text(), errorText);
    bool isSealed = false;
    if (!sealed(isSealed, errorText))
        return false;
    // When a seal already exists this returns true with stale false, so a repeated finishSeal()
    // changes nothing.
    if (isSealed)
        return true;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT Touched FROM DrawSealing WHERE ID = 1")))
        return fail(sealWork, query.lastError().text(), errorText);
    // A missing row (beginSeal() never ran) is treated as stale like a nonzero Touched; returning
    // here leaves the transaction uncommitted.
    if (!query.next() || query.value(0).toInt() != 0) {
        stale = true;
        return false;
    }
    // Releases the active SELECT on this connection before writeSeal() runs its own statements.
    query.finish();
    if (!writeSeal(list, errorText))
        return false;
    if (!transaction.commit())
        return fail(sealWork, db.lastError().text(), errorText);
    return true;
}
