/*
 * Builds the "补奖" dialog with two tabs: the first adds places to a prize chosen in ComboJX, the
 * second takes a complete new prize from PrizeFields. fillPrizes loads the prize list once at
 * construction and keeps m_prizeIds in step with the combo entries. save hands off to topUp or
 * addNew according to the tab shown and accepts only when that returns true, leaving m_savedId for
 * savedPrizeId(). Every failure shows a message and keeps the dialog open.
 */
#include "frmAddJX.h"

#include "DialogService.h"
#include "DigitBox.h"
#include "PrizeFields.h"
#include "PrizeForm.h"
#include "PrizeQueries.h"
#include "PrizeStyle.h"
#include "SharedHelpers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Puts content into a titled group box on a new page widget, with a stretch under it so the group
// stays at the top of its tab; the group box takes over the layout.
QWidget* framed(const QString& title, QLayout* content, QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* frame = new QGroupBox(title, page);
    frame->setLayout(content);
    auto* column = new QVBoxLayout(page);
    column->addWidget(frame);
    column->addStretch();
    return page;
}

}

frmAddJX::frmAddJX(MainDatabase& db, DialogService& dialogs, QWidget* parent)
    : QDialog(parent), m_db(db), m_dialogs(dialogs)
{
    CenterOnFirstShow(this);
    setObjectName(QStringLiteral("frmAddJX"));
    setWindowTitle(QStringLiteral("补奖"));
    setStyleSheet(PrizeStyle::sheet());

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));

    // First tab: more places for a prize of the list.
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("ComboJX"));
    m_places = new DigitBox(PrizeForm::topUpDigits, QStringLiteral("0"), this);
    m_places->setObjectName(QStringLiteral("txtNum"));
    auto* placesRow = new QHBoxLayout;
    placesRow->addWidget(m_places);
    placesRow->addWidget(new QLabel(QStringLiteral("(名额)"), this));
    placesRow->addStretch();
    auto* quick = new QFormLayout;
    quick->addRow(PrizeStyle::buddyLabel(QStringLiteral("奖项："), m_combo, this), m_combo);
    quick->addRow(PrizeStyle::buddyLabel(QStringLiteral("追加："), m_places, this), placesRow);
    auto* note = new QLabel(QStringLiteral("追加奖项名额必须为正整数!!"), this);
    note->setStyleSheet(QStringLiteral("color: #c0392b;"));
    quick->addRow(note);
    m_tabs->addTab(framed(QStringLiteral("快速补奖"), quick, this), QStringLiteral("追加现有奖项"));

    // Second tab: a new prize at the end of the draw order.
    m_fields = new PrizeFields(PrizeFields::Shape::Supplementary, this);
    auto* fresh = new QVBoxLayout;
    fresh->addWidget(m_fields);
    m_tabs->addTab(framed(QStringLiteral("奖项设置"), fresh, this), QStringLiteral("新增全新奖品"));
    m_tabs->tabBar()->setAccessibleName(QStringLiteral("补奖方式"));

    m_save = new QPushButton(QStringLiteral("保存"), this);
    m_save->setObjectName(QStringLiteral("cmdSave"));
    m_save->setAccessibleName(m_save->text());
    m_save->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setAccessibleName(cancel->text());
    connect(m_save, &QPushButton::clicked, this, &frmAddJX::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // "保存" is only refused on the first tab when there is no prize to top up.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int tab) {
        m_save->setEnabled(tab == 1 || !m_prizeIds.isEmpty());
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(cancel);
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_tabs);
    column->addLayout(buttons);
    resize(400, 300);

    // Called last because it may disable m_places and m_save, which must already exist.
    fillPrizes();
}

void frmAddJX::fillPrizes()
{
    m_combo->clear();
    m_prizeIds.clear();
    QList<PrizeRecord> prizes;
    PrizeQueries queries(m_db);
    // A failed query is reported, but filling goes on with prizes as the query left it.
    if (!queries.list(prizes))
        m_dialogs.error(queries.lastError());
    for (const PrizeRecord& prize : prizes) {
        // Each entry is the trimmed award name with the prize name in brackets, so " A " and "B"
        // give "A(B)"; its id is appended at the same index.
        m_combo->addItem(prize.jxName.trimmed() + QLatin1Char('(') + prize.jpName + QLatin1Char(')'));
        m_prizeIds << prize.id;
    }
    // The placeholder entry gets no id, so m_prizeIds stays empty and topUp's bounds check refuses
    // it; save is re-enabled only by switching to the second tab.
    if (m_prizeIds.isEmpty()) {
        m_combo->addItem(QStringLiteral("无任何奖项"));
        m_places->setEnabled(false);
        m_save->setEnabled(false);
    }
    m_combo->setCurrentIndex(0);
}

void frmAddJX::save()
{
    // Tab 0 is the top-up tab; any other index creates a new prize.
    const bool saved = m_tabs->currentIndex() == 0 ? topUp() : addNew();
    if (saved)
        accept();
}

bool frmAddJX::topUp()
{
    const int index = m_combo->currentIndex();
    // Guards the placeholder entry and an empty combo (index -1).
    if (index < 0 || index >= m_prizeIds.size())
        return false;
    bool tooLarge = false;
    const std::optional<qint64> places = PrizeForm::parseCount(m_places->text(), &tooLarge);
    // Unreadable text, a number over the limit, zero and negatives all get the same message, and
    // the cursor is put at the end of the text for correcting it.
    if (tooLarge || !places || *places <= 0) {
        m_dialogs.info(QStringLiteral("至少追加一个名额!"));
        m_places->setFocus();
        m_places->setCursorPosition(m_places->text().size());
        return false;
    }
    PrizeQueries queries(m_db);
    // PrizeForm::maxCount is passed as the limit; a refusal is shown as information, not an error,
    // and focus returns to the places box.
    if (!queries.topUp(m_prizeIds.at(index), *places, PrizeForm::maxCount)) {
        m_dialogs.info(queries.lastError());
        m_places->setFocus();
        return false;
    }
    m_savedId = m_prizeIds.at(index);
    return true;
}

bool frmAddJX::addNew()
{
    PrizeForm::Values values;
    // No picture is ever pending on this tab, and here a name is required.
    if (const auto problem = PrizeForm::validate(m_fields->input(false), PrizeForm::NameRule::NameRequired, values)) {
        m_dialogs.info(problem->message);
        m_fields->focusField(problem->field);
        return false;
    }
    PrizeQueries queries(m_db);
    PrizeRecord prize = m_fields->record(values);
    if (!queries.nextId(prize.id)) {
        m_dialogs.error(queries.lastError());
        return false;
    }
    if (!queries.add(prize, false)) {
        m_dialogs.error(queries.lastError());
        return false;
    }
    // Set only once the record was added.
    m_savedId = prize.id;
    return true;
}
