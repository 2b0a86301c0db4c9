/*
 * Serves one page of UserListTable rows to a view, with a check-state list kept parallel to it.
 * setRows() replaces both lists in one model reset, so every reset starts with all rows unchecked.
 * data() answers the display, check, colour, alignment, tool-tip and key roles, and setData() only
 * toggles check boxes. indexOfKey() maps a "K" + ID key back to a position on the page by
 * searching the IDs.
 */
#include "UserListModel.h"

QStringList UserListModel::headers()
{
    return {QStringLiteral("选择"), QStringLiteral("排序"), QStringLiteral("抽奖名单(抽奖时滚动的内容)"),
            QStringLiteral("备注"), QStringLiteral("照片"), QStringLiteral("状态"), QStringLiteral("区分编号")};
}

QString UserListModel::statusText(int userStatus)
{
    // Status values other than 1 to 3 show no text, and statusColor() gives them an invalid
    // colour, which data() does not return.
    switch (userStatus) {
    case 1: return QStringLiteral("已弃奖");
    case 2: return QStringLiteral("已领奖");
    case 3: return QStringLiteral("已中奖");
    default: return {};
    }
}

QColor UserListModel::statusColor(int userStatus)
{
    switch (userStatus) {
    case 1: return QColor(255, 0, 0);
    case 2: return QColor(0, 0, 255);
    case 3: return QColor(18, 118, 0);
    default: return {};
    }
}

qint64 UserListModel::idOfKey(const QString& key)
{
    // "K12" gives 12, while "k12", "K" and "K1x" give 0, as does "K0".
    if (!key.startsWith(QLatin1Char('K')))
        return 0;
    bool ok = false;
    const qint64 id = key.mid(1).toLongLong(&ok);
    return ok ? id : 0;
}

void UserListModel::setRows(QList<UserListTable::UserRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    // The check list is rebuilt to the new row count, so m_checked.at(row) is in range for every
    // row.
    m_checked = QList<bool>(m_rows.size(), false);
    endResetModel();
}

int UserListModel::indexOfKey(const QString& key) const
{
    const qint64 id = idOfKey(key);
    if (id == 0)
        return -1;
    // Linear search over the page; when IDs repeat, the first match wins.
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).id == id)
            return i;
    }
    return -1;
}

QString UserListModel::text(int row, int column) const
{
    const UserListTable::UserRow& user = m_rows.at(row);
    switch (column) {
    // Order is the position on this page, not the ID: the third row shows 3.
    case ColumnOrder: return QString::number(row + 1);
    case ColumnName: return user.userName.trimmed();
    case ColumnPart: return user.userPart.trimmed();
    case ColumnPhoto: return user.userPhoto;
    case ColumnStatus: return statusText(user.userStatus);
    // A null number shows as empty; any other value goes through toLongLong(), so a value that
    // does not convert shows 0.
    case ColumnDiffNum: return user.diffNum.isNull() ? QString() : QString::number(user.diffNum.toLongLong());
    default: return {};
    }
}

QStringList UserListModel::rowTexts(int index) const
{
    QStringList texts;
    // Starting at ColumnOrder leaves the check column out, giving six texts per row.
    for (int column = ColumnOrder; column < ColumnCount; ++column)
        texts << text(index, column);
    return texts;
}

void UserListModel::setAllChecked(bool checked)
{
    // One signal covers the whole check column; an empty page emits nothing, because index(0, …)
    // would be invalid there.
    m_checked.fill(checked);
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, ColumnCheck), index(int(m_rows.size()) - 1, ColumnCheck), {Qt::CheckStateRole});
}

QList<int> UserListModel::checkedRows() const
{
    QList<int> rows;
    for (int i = 0; i < m_checked.size(); ++i) {
        if (m_checked.at(i))
            rows << i;
    }
    return rows;
}

int UserListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int UserListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant UserListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
        return text(row, index.column());
    case Qt::CheckStateRole:
        if (index.column() == ColumnCheck)
            return m_checked.at(row) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::ForegroundRole:
        if (index.column() == ColumnStatus) {
            const QColor color = statusColor(m_rows.at(row).userStatus);
            if (color.isValid())
                return color;
        }
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == ColumnOrder || index.column() == ColumnStatus || index.column() == ColumnDiffNum)
            return int(Qt::AlignCenter);
        return {};
    case Qt::ToolTipRole:
        if (index.column() == ColumnPart && !m_rows.at(row).userPart.trimmed().isEmpty())
            return m_rows.at(row).userPart.trimmed();
        // The name's tool tip appears only when a check-in time is set; the remark's tool tip
        // repeats the full trimmed remark.
        if (index.column() == ColumnName && !m_rows.at(row).checkInTime.isEmpty())
            return QStringLiteral("已于 %1 现场签到").arg(m_rows.at(row).checkInTime);
        return {};
    case Qt::UserRole:
        // UserRole answers the row key in every column of the row.
        return key(row);
    default:
        return {};
    }
}

bool UserListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != ColumnCheck || role != Qt::CheckStateRole)
        return false;
    // Any value other than Qt::Checked, partially checked included, clears the box.
    m_checked[index.row()] = value.toInt() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags UserListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Only the check column is user-checkable; no column adds an editable flag, so views open no
    // editor.
    if (index.isValid() && index.column() == ColumnCheck)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant UserListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers, other roles and sections outside the seven columns go to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return headers().at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
