/*
 * Gives item views marked by install an accessibility description of their own. A process-wide
 * factory answers for each view carrying the marker property with a ListInterface, which hands out
 * one RowInterface per model row. Rows are created when first asked for, registered with
 * QAccessible and cached by row number. The whole cache is deleted whenever the model resets, lays
 * out again, or gains or loses rows. Each row takes its name from the shown columns and its
 * checked state from the first user-checkable cell, and its actions work through the model and the
 * view.
 */
#include "CheckableRows.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QTreeView>

#include <memory>

namespace {

// The factory answers only for views that carry this property, and install sets it.
const char* const marker = "orvantaCheckableRows";

// With no model the index is invalid.
QModelIndex cellOf(const QAbstractItemView* view, int row, int column)
{
    return view->model() ? view->model()->index(row, column, view->rootIndex()) : QModelIndex();
}

bool columnShown(const QAbstractItemView* view, int column)
{
    // Only a tree view's hidden columns are left out here; with any other view every column counts
    // as shown.
    if (const auto* tree = qobject_cast<const QTreeView*>(view))
        return !tree->isColumnHidden(column);
    return true;
}

// The first cell of the row whose box can be ticked; invalid when the row has none.
QModelIndex checkCellOf(const QAbstractItemView* view, int row)
{
    if (!view->model())
        return {};
    // Columns are scanned left to right, so the leftmost checkable cell wins.
    for (int column = 0; column < view->model()->columnCount(view->rootIndex()); ++column) {
        const QModelIndex cell = cellOf(view, row, column);
        if (view->model()->flags(cell) & Qt::ItemIsUserCheckable)
            return cell;
    }
    return {};
}

// Has no QObject of its own. The view is held through a QPointer, so after the view is deleted the
// row reads as invalid instead of dangling.
class RowInterface final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    RowInterface(QAbstractItemView* view, int row) : m_view(view), m_row(row) {}

    // A row at or past the model's current row count is invalid, and the other methods then return
    // empty values.
    bool isValid() const override { return m_view && m_view->model() && m_row < m_view->model()->rowCount(m_view->rootIndex()); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        return m_view && m_view->window()->windowHandle() ? m_view->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override { return m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString&) override {}

    // Shown columns are joined with spaces, each giving its accessible text or else its trimmed
    // display text, and empty cells are skipped. Cells "张三", "" and "备注" give "张三 备注".
    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !isValid())
            return {};
        QStringList texts;
        for (int column = 0; column < m_view->model()->columnCount(m_view->rootIndex()); ++column) {
            if (!columnShown(m_view, column))
                continue;
            const QModelIndex cell = cellOf(m_view, m_row, column);
            QString text = cell.data(Qt::AccessibleTextRole).toString();
            if (text.isEmpty())
                text = cell.data(Qt::DisplayRole).toString().trimmed();
            if (!text.isEmpty())
                texts << text;
        }
        return texts.join(QLatin1Char(' '));
    }

    QAccessible::State state() const override
    {
        QAccessible::State st;
        if (!isValid())
            return st;
        const QModelIndex check = checkCellOf(m_view, m_row);
        st.checkable = check.isValid();
        // Only Qt::Checked counts as ticked, so a partly checked box reads as unticked.
        st.checked = check.isValid() && check.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        st.selectable = m_view->selectionMode() != QAbstractItemView::NoSelection;
        st.selected = m_view->selectionModel() && m_view->selectionModel()->isRowSelected(m_row, m_view->rootIndex());
        st.focusable = true;
        // A row is focused only while the view has focus and its current index lies in this row.
        st.focused = m_view->hasFocus() && m_view->currentIndex().row() == m_row;
        st.disabled = !m_view->isEnabled();
        return st;
    }

    // Combines the visual rectangles of the row's cells in viewport coordinates, then moves the
    // result to screen coordinates.
    QRect rect() const override
    {
        if (!isValid())
            return {};
        QRect area;
        for (int column = 0; column < m_view->model()->columnCount(m_view->rootIndex()); ++column)
            area |= m_view->visualRect(cellOf(m_view, m_row, column));
        return QRect(m_view->viewport()->mapToGlobal(area.topLeft()), area.size());
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the action interface is offered; every other kind gives null.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        if (!isValid() || !m_view->isEnabled())
            return {};
        // Press is always offered. Toggle is put first when the row has a checkable cell, and a
        // disabled view offers no action.
        QStringList names{pressAction()};
        if (checkCellOf(m_view, m_row).isValid())
            names.prepend(toggleAction());
        return names;
    }

    void doAction(const QString& name) override
    {
        if (!isValid() || !m_view->isEnabled())
            return;
        if (name == toggleAction()) {
            const QModelIndex check = checkCellOf(m_view, m_row);
            // A cell that is not enabled cannot be toggled, as with a click.
            if (!check.isValid() || !(check.flags() & Qt::ItemIsEnabled))
                return;
            const bool checked = check.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            // Checked becomes unchecked; anything else, a partly checked box included, becomes
            // checked. The change goes through the model's setData, so views and listeners update
            // as for a click.
            m_view->model()->setData(check, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        } else if (name == pressAction()) {
            // Press makes the row's first cell current.
            m_view->setCurrentIndex(cellOf(m_view, m_row, 0));
        }
    }

    QStringList keyBindingsForAction(const QString& name) const override
    {
        return name == toggleAction() ? QStringList{QStringLiteral("Space")} : QStringList();
    }

    int row() const { return m_row; }

private:
    QPointer<QAbstractItemView> m_view;
    int m_row;
};

// The description of the view itself, as a list whose children are its rows.
class ListInterface final : public QAccessibleWidget
{
public:
    explicit ListInterface(QAbstractItemView* view) : QAccessibleWidget(view, QAccessible::List)
    {
        // Rows are made when first asked for and dropped when the rows change.
        // The view deletes its model after this description is gone: the connections check that it lives.
        if (QAbstractItemModel* model = view->model()) {
            // The lambda holds its own copy of m_alive. The connections use the view as context,
            // so they can outlive this interface; once the destructor has cleared the flag, they
            // do nothing.
            const auto drop = [this, alive = m_alive] {
                if (*alive)
                    dropRows();
            };
            QObject::connect(model, &QAbstractItemModel::modelReset, view, drop);
            QObject::connect(model, &QAbstractItemModel::layoutChanged, view, drop);
            QObject::connect(model, &QAbstractItemModel::rowsInserted, view, drop);
            QObject::connect(model, &QAbstractItemModel::rowsRemoved, view, drop);
        }
    }
    // Clears the flag first, so no pending model signal reaches the rows that are being deleted.
    ~ListInterface() override
    {
        *m_alive = false;
        dropRows();
    }

    QAbstractItemView* view() const { return static_cast<QAbstractItemView*>(object()); }

    int childCount() const override
    {
        return view()->model() ? view()->model()->rowCount(view()->rootIndex()) : 0;
    }

    // A new row is registered with QAccessible, which owns it from then on. Only its id is cached,
    // and dropRows deletes it by that id.
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        if (const auto found = m_rows.constFind(index); found != m_rows.constEnd())
            return QAccessible::accessibleInterface(*found);
        auto* row = new RowInterface(view(), index);
        m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
        return row;
    }

    // Only rows already created are searched, so any other row gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (auto it = m_rows.constBegin(); it != m_rows.constEnd(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        }
        return -1;
    }

    // The screen point is mapped into the viewport before asking the view which cell lies there.
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }

private:
    void dropRows()
    {
        for (QAccessible::Id id : std::as_const(m_rows))
            QAccessible::deleteAccessibleInterface(id);
        m_rows.clear();
    }

    // Mutable because the const child() fills the cache.
    mutable QHash<int, QAccessible::Id> m_rows;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Any object that is not a marked item view gets null, so Qt's usual description applies to it.
QAccessibleInterface* factory(const QString&, QObject* object)
{
    auto* view = qobject_cast<QAbstractItemView*>(object);
    if (!view || !view->property(marker).toBool())
        return nullptr;
    return new ListInterface(view);
}

}

namespace CheckableRows {

// The factory is installed once, on the first call; a null view installs it and marks nothing.
void install(QAbstractItemView* view)
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(factory);
    }
    if (view)
        view->setProperty(marker, true);
}

}
