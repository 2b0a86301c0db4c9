#pragma once

#include "WinnersExport.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSet>

class MainDatabase;

// The rows of the winners list, read from the database a block at a time as the view asks for them: the
// list knows every prize's number of winners at once, and reads a winner's texts only when its row is
// shown. Holds a bounded number of blocks, so a list of any length costs the same memory.
class WinnersListModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ColumnCheck, ColumnJX, ColumnJP, ColumnName, ColumnPart, ColumnStatus, ColumnCount };
    static constexpr int blockRows = 256;
    static constexpr int keptBlocks = 64;

    explicit WinnersListModel(MainDatabase& db, QObject* parent = nullptr);

    // Rereads the prizes and their numbers of winners; false with errorText on a database error (the
    // list is then empty).
    bool reload(QString* errorText = nullptr);

    bool hasPrize() const { return !m_window.prizes().isEmpty(); }
    qint64 totalQuota() const { return m_window.totalQuota(); }
    qint64 winnerCount() const { return m_window.rowCount(); }
    // Blocks read since the last reload, for tests and benchmarks.
    int blocksRead() const { return m_blocksRead; }
    QString lastError() const { return m_lastError; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QString statusText(int userStatus);
    static QColor statusColor(int userStatus);

signals:
    // The box of a row was ticked or cleared.
    void rowChecked(int row, bool checked);

private:
    const WinnersExport::Row* rowAt(int row) const;
    bool readBlock(int block) const;

    WinnersWalk::Window m_window;
    QSet<int> m_checked;

    mutable QHash<int, QList<WinnersExport::Row>> m_blocks;
    mutable QList<int> m_blockOrder;   // least recently read first
    mutable int m_blocksRead = 0;
    mutable QString m_lastError;
};
