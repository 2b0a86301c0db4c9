/*
 * Checks CheckableRows, installed on an item view so that accessibility clients see each row as
 * one child. A row's name is the column that shows text: the second when the first holds only the
 * check box, the first when it holds the text. Its checked state follows the check box, "Toggle"
 * flips the box and "Press" makes the row current. The rows are read from the model each time, so
 * rows appended or cleared later show at once.
 */
#include "CheckableRows.h"

#include <QAccessible>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

// Rows with a check box, through the accessibility interface: read, ticked and unticked by "Toggle",
// made current by "Press", and named by what the row shows.
class TestCheckableRows final : public QObject
{
    Q_OBJECT
private slots:
    void toggleTicksAndUnticksTheBox()
    {
        // Like the import window's column list: an empty check column, then the column's name.
        QTreeWidget list;
        list.setColumnCount(2);
        list.setSelectionMode(QAbstractItemView::SingleSelection);
        for (const QString& name : {QStringLiteral("A列"), QStringLiteral("B列")}) {
            // Parented to the list on construction, so the list owns each item.
            auto* item = new QTreeWidgetItem(&list, {QString(), name});
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
        }
        CheckableRows::install(&list);
        list.show();
        // Made current before any action, so the selected state comes from the keyboard selection
        // and not from Press.
        list.setCurrentItem(list.topLevelItem(1));   // selected by the keyboard first

        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&list);
        QVERIFY(view);
        QCOMPARE(view->childCount(), 2);
        QAccessibleInterface* row = view->child(1);
        QCOMPARE(row->text(QAccessible::Name), QStringLiteral("B列"));
        QVERIFY(row->state().checkable);
        QVERIFY(!row->state().checked);
        QVERIFY(row->state().selected);
        QCOMPARE(view->indexOfChild(row), 1);
        QCOMPARE(row->parent(), view);
        // Toggled three times, giving ticked, unticked, ticked. Each state is checked on the item
        // and through the accessible state.
        for (bool ticked : {true, false, true}) {
            row->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            QCOMPARE(list.topLevelItem(1)->checkState(0), ticked ? Qt::Checked : Qt::Unchecked);
            QCOMPARE(row->state().checked, ticked);
        }
        QCOMPARE(list.topLevelItem(0)->checkState(0), Qt::Unchecked);

        // Press on the first row moves the current item without changing its box.
        view->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(list.currentItem(), list.topLevelItem(0));
        QCOMPARE(list.topLevelItem(0)->checkState(0), Qt::Unchecked);

        // A disabled list offers nothing to do.
        list.setEnabled(false);
        // When disabled, the row offers no actions, and Toggle leaves the box ticked as before.
        QVERIFY(row->actionInterface()->actionNames().isEmpty());
        row->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(list.topLevelItem(1)->checkState(0), Qt::Checked);
    }

    // The rows follow the model: a relisted page is read afresh.
    void rowsFollowTheModel()
    {
        QStandardItemModel model(0, 2);
        QTreeView view;
        view.setModel(&model);
        CheckableRows::install(&view);
        view.show();
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
        // With an empty model there are no children until a row is appended.
        QCOMPARE(list->childCount(), 0);
        auto* check = new QStandardItem;
        check->setCheckable(true);
        model.appendRow({check, new QStandardItem(QStringLiteral("张三"))});
        QCOMPARE(list->childCount(), 1);
        QCOMPARE(list->child(0)->text(QAccessible::Name), QStringLiteral("张三"));
        // After clear, the name must come from the new first row and not from the row that was
        // read before.
        model.clear();
        model.appendRow({new QStandardItem(QStringLiteral("李四")), new QStandardItem});
        QCOMPARE(list->child(0)->text(QAccessible::Name), QStringLiteral("李四"));
        // Without a checkable item, the row is not checkable and offers only Press.
        QVERIFY(!list->child(0)->state().checkable);
        QCOMPARE(list->child(0)->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        // Asking for a child past the last row gives null.
        QVERIFY(!list->child(1));
    }
};

QTEST_MAIN(TestCheckableRows)
#include "tst_checkablerows.moc"
