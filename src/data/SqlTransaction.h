/*
 * Scope guard over a QSqlDatabase transaction: it is begun in the constructor, rolled back in the
 * destructor while still active, and ended only by a successful commit.
 */
#pragma once

#include <QSqlDatabase>

#include <utility>

// A transaction that rolls back unless commit() succeeds.
class SqlTransaction final
{
public:
    explicit SqlTransaction(QSqlDatabase db)
        : m_db(std::move(db))
        , m_active(m_db.transaction())
    {
    }
    ~SqlTransaction()
    {
        if (m_active)
            m_db.rollback();
    }
    Q_DISABLE_COPY_MOVE(SqlTransaction)

    bool isActive() const { return m_active; }
    bool commit()
    {
        // A failed commit leaves m_active set, so the destructor still rolls back.
        if (!m_active || !m_db.commit())
            return false;
        m_active = false;
        return true;
    }

private:
    QSqlDatabase m_db;
    bool m_active = false;
};
