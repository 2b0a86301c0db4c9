#pragma once

#include "UserListTable.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QStringList>

// One page of participants as the list manager shows it: a check box per row, the 1-based position on
// the page, name and remark trimmed, photo, coloured status text, distinguishing number. The row key is
// "K" + ID.
class UserListModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ColumnCheck, ColumnOrder, ColumnName, ColumnPart, ColumnPhoto, ColumnStatus, ColumnDiffNum, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    static QStringList headers();
    static QString statusText(int userStatus);
    static QColor statusColor(int userStatus);
    static QString keyOf(qint64 id) { return QStringLiteral("K") + QString::number(id); }
    // The ID of a row key, 0 when the key is not "K" + a number.
    static qint64 idOfKey(const QString& key);

    void setRows(QList<UserListTable::UserRow> rows);
    void clear() { setRows({}); }
    const UserListTable::UserRow& row(int index) const { return m_rows.at(index); }
    QString key(int index) const { return keyOf(m_rows.at(index).id); }
    int indexOfKey(const QString& key) const;

    // The texts of columns 2 to 7 of a row, as shown.
    QStringList rowTexts(int index) const;
    void setAllChecked(bool checked);
    bool isChecked(int index) const { return m_checked.at(index); }
    QList<int> checkedRows() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString text(int row, int column) const;

    QList<UserListTable::UserRow> m_rows;
    QList<bool> m_checked;
};
