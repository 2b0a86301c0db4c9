#pragma once

#include "ForfeitQueries.h"

#include <QDialog>

class DialogService;
class MainDatabase;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "弃奖" on the draw screen: everyone who holds a draw result, 50 to a page, searchable by name; the ticked
// winners give up every prize they hold and take part in no later draw. forfeited() follows each stored
// forfeit, so the draw screen reloads its prize and draws the freed places again.
class frmGiveUp final : public QDialog
{
    Q_OBJECT
public:
    frmGiveUp(MainDatabase& db, DialogService& dialogs, QWidget* parent = nullptr);

    // Fills the page with the search text (trimmed); the counter and page buttons follow.
    void fill(qint64 page, const QString& search);
    void find();
    void clearSearch();
    void previousPage() { fill(m_page.page - 1, m_search); }
    void nextPage() { fill(m_page.page + 1, m_search); }
    // "弃奖": forfeits the ticked rows after the question.
    void forfeitTicked();

    const ForfeitPage& currentPage() const { return m_page; }

signals:
    void forfeited(const QList<qint64>& participantIds);

protected:

private:
    void rowChanged(QTreeWidgetItem* item, int column);

    MainDatabase& m_db;
    DialogService& m_dialogs;
    ForfeitQueries m_queries;
    ForfeitPage m_page;
    QString m_search;
    QTreeWidget* m_list = nullptr;
    QLineEdit* m_key = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_forfeit = nullptr;
    QLabel* m_info = nullptr;
};
