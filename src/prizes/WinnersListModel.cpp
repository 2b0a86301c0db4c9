/*
 * Qt table model over the winners list. It reads rows from a WinnersWalk::Window in blocks of
 * blockRows and keeps at most keptBlocks of them, dropping the earliest read first. Check marks
 * are a separate set of row numbers, kept apart from the rows and cleared on reload. Only data()
 * reads blocks, through rowAt; a failed read leaves its text in m_lastError and shows as an empty
 * cell.
 */
#include "WinnersListModel.h"

#include <QColor>

namespace {

const QColor textGrey(98, 98, 98);
const QColor textGreen(18, 108, 6);

}

WinnersListModel::WinnersListModel(MainDatabase& db, QObject* parent)
    : QAbstractTableModel(parent), m_window(db)
{
}

bool WinnersListModel::reload(QString* errorText)
{
    // All caches and check marks are cleared inside the reset bracket, so views never pair old
    // rows with the new counts.
    beginResetModel();
    m_blocks.clear();
    m_blockOrder.clear();
    m_blocksRead = 0;
    m_checked.clear();
    m_lastError.clear();
    const bool read = m_window.reload(&m_lastError);
    endResetModel();
    if (!read && errorText)
        *errorText = m_lastError;
    return read;
}

int WinnersListModel::rowCount(const QModelIndex& parent) const
{
    // Children of any index have no rows, which keeps the model a flat table. The window's 64-bit
    // count is narrowed to int.
    return parent.isValid() ? 0 : int(m_window.rowCount());
}

int WinnersListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

bool WinnersListModel::readBlock(int block) const
{
    QList<WinnersExport::Row> rows;
    // Block b covers rows from b*blockRows on; block 3 starts at row 768. The qint64 cast keeps
    // that product from overflowing int.
    if (!m_window.read(qint64(block) * blockRows, blockRows, rows, &m_lastError))
        return false;
    m_blocks.insert(block, rows);
    m_blockOrder << block;
    ++m_blocksRead;
    // Eviction follows the order of reading, not of use. The 65th block read removes the first one
    // read, even if that block is being looked at constantly.
    if (m_blockOrder.size() > keptBlocks)
        m_blocks.remove(m_blockOrder.takeFirst());
    return true;
}

const WinnersExport::Row* WinnersListModel::rowAt(int row) const
{
    if (row < 0 || row >= m_window.rowCount())
        return nullptr;
    const int block = row / blockRows;
    // A failed read stores nothing, so the next request for that block tries the database again.
    if (!m_blocks.contains(block) && !readBlock(block))
        return nullptr;
    const QList<WinnersExport::Row>& rows = m_blocks[block];
    const int inBlock = row % blockRows;
    // The last block can be short; rows past what the read returned give nullptr.
    return inBlock < rows.size() ? &rows.at(inBlock) : nullptr;
}

QVariant WinnersListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int column = index.column();
    if (column == ColumnCheck) {
        if (role == Qt::CheckStateRole)
            return m_checked.contains(index.row()) ? Qt::Checked : Qt::Unchecked;
        // UserRole of the check column is the 1-based row number followed by K: row 0 gives "1K".
        if (role == Qt::UserRole)
            return QString::number(index.row() + 1) + QLatin1Char('K');
        return {};
    }
    if (role == Qt::ToolTipRole && column == ColumnPart) {
        // The whole remark (staff number, department, date, phone after an import), however narrow the column.
        const WinnersExport::Row* row = rowAt(index.row());
        return row && !row->userPart.trimmed().isEmpty() ? QVariant(row->userPart.trimmed()) : QVariant();
    }
    // Every other role returns here, before any database read, so only tooltip, colour and display
    // requests load blocks.
    if (role != Qt::DisplayRole && role != Qt::ForegroundRole && role != Qt::TextAlignmentRole)
        return {};
    if (role == Qt::TextAlignmentRole)
        return column == ColumnStatus ? QVariant(Qt::AlignCenter) : QVariant();
    const WinnersExport::Row* row = rowAt(index.row());
    if (!row)
        return {};
    if (role == Qt::ForegroundRole) {
        if (column == ColumnStatus)
            return statusColor(row->userStatus);
        // Rows with status 1 are greyed in every text column; other rows keep the view's colour.
        return row->userStatus == 1 ? QVariant(textGrey) : QVariant();
    }
    switch (column) {
    case ColumnJX: return row->jxName.trimmed();
    case ColumnJP: return row->jpName.trimmed();
    case ColumnName: return row->userName.trimmed();
    case ColumnPart: return row->userPart.trimmed();
    case ColumnStatus: return statusText(row->userStatus);
    default: return {};
    }
}

bool WinnersListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != ColumnCheck || role != Qt::CheckStateRole)
        return false;
    const bool checked = value.toInt() == Qt::Checked;
    // Setting the state a row already has returns true without emitting anything.
    if (checked == m_checked.contains(index.row()))
        return true;
    if (checked)
        m_checked.insert(index.row());
    else
        m_checked.remove(index.row());
    emit dataChanged(index, index, {Qt::CheckStateRole});
    // The signal follows dataChanged, so listeners see the set already updated.
    emit rowChecked(index.row(), checked);
    return true;
}

Qt::ItemFlags WinnersListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == ColumnCheck)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant WinnersListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    static const QStringList heads{QStringLiteral("选择"), QStringLiteral("奖项"), QStringLiteral("奖品"),
                                   QStringLiteral("抽奖名单"), QStringLiteral("备注"), QStringLiteral("状态")};
    // value() gives an empty string for any section past the six heads.
    return heads.value(section);
}

QString WinnersListModel::statusText(int userStatus)
{
    switch (userStatus) {
    case 0: return QStringLiteral("正常");
    case 1: return QStringLiteral("弃奖");
    case 2: return QStringLiteral("已领奖");
    case 3: return QStringLiteral("中奖");
    // Any code other than 0 to 3 is shown as unknown.
    default: return QStringLiteral("未知");
    }
}

QColor WinnersListModel::statusColor(int userStatus)
{
    switch (userStatus) {
    case 0:
    case 3: return textGreen;
    case 1: return QColor(255, 0, 0);
    case 2: return QColor(0, 0, 255);
    // Unknown codes share the grey of forfeited rows' text.
    default: return textGrey;
    }
}
