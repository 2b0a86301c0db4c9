/*
 * Builds the prize editor's input widgets in one of two shapes. The supplementary shape is a form
 * layout of name, counts, prize and the exclusion checkbox. The full shape is a grid that adds a
 * range group, a shortfall choice and a check-in choice. m_range is created only in the full
 * shape, and every method tests it to tell which shape it works on. input() hands the raw texts to
 * PrizeForm for checking; record() builds a PrizeRecord from the checked values plus the checkbox
 * and combo choices. setRecord() and reset() fill the widgets back in and refresh which range
 * bounds are visible.
 */
#include "PrizeFields.h"

#include <algorithm>

#include "DigitBox.h"
#include "PrizeQueries.h"
#include "PrizeStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// A grey explanatory label placed beside a field.
QLabel* hint(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: #8c6d6e;"));
    return label;
}

}

PrizeFields::PrizeFields(Shape shape, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PrizeFields"));
    m_awardName = new QLineEdit(this);
    m_awardName->setObjectName(QStringLiteral("txtJxName"));
    m_awardName->setMaxLength(100);
    // Count boxes start at "0" and take at most PrizeForm::countDigits digits.
    m_winners = new DigitBox(PrizeForm::countDigits, QStringLiteral("0"), this);
    m_winners->setObjectName(QStringLiteral("txtJxNum"));
    m_batches = new DigitBox(PrizeForm::countDigits, QStringLiteral("0"), this);
    m_batches->setObjectName(QStringLiteral("txtJxGroup"));
    m_prizeName = new QLineEdit(this);
    m_prizeName->setObjectName(QStringLiteral("txtJpName"));
    m_prizeName->setMaxLength(100);
    m_exclude = new QCheckBox(QStringLiteral("排除已中奖的人"), this);
    m_exclude->setObjectName(QStringLiteral("chkIsReLuck"));
    m_exclude->setAccessibleName(m_exclude->text());
    // Excluding earlier winners is on by default; reset() restores this.
    m_exclude->setChecked(true);

    if (shape == Shape::Supplementary)
        buildSupplementary();
    else
        buildFull();
}

void PrizeFields::buildSupplementary()
{
    auto* excludeRow = new QHBoxLayout;
    excludeRow->addWidget(m_exclude);
    excludeRow->addWidget(new QLabel(QStringLiteral("(禁止重复中奖)"), this));
    excludeRow->addStretch();
    auto* rows = new QFormLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addRow(PrizeStyle::buddyLabel(QStringLiteral("奖项名称："), m_awardName, this), m_awardName);
    rows->addRow(PrizeStyle::buddyLabel(QStringLiteral("奖品名额："), m_winners, this), m_winners);
    rows->addRow(PrizeStyle::buddyLabel(QStringLiteral("分几次抽："), m_batches, this), m_batches);
    rows->addRow(PrizeStyle::buddyLabel(QStringLiteral("奖品名称："), m_prizeName, this), m_prizeName);
    // The empty label puts the checkbox row in the field column, under the inputs.
    rows->addRow(QString(), excludeRow);
}

void PrizeFields::buildFull()
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(7);
    grid->addWidget(PrizeStyle::buddyLabel(QStringLiteral("奖项名称："), m_awardName, this), 0, 0);
    // The name fields span columns 1 and 2; count fields take column 1 and leave column 2 for
    // hints.
    grid->addWidget(m_awardName, 0, 1, 1, 2);
    grid->addWidget(PrizeStyle::buddyLabel(QStringLiteral("奖品名额："), m_winners, this), 1, 0);
    grid->addWidget(m_winners, 1, 1);
    grid->addWidget(PrizeStyle::buddyLabel(QStringLiteral("抽奖批次："), m_batches, this), 2, 0);
    grid->addWidget(m_batches, 2, 1);
    grid->addWidget(hint(QStringLiteral("(分几次抽取)"), this), 2, 2);
    grid->addWidget(PrizeStyle::buddyLabel(QStringLiteral("奖品名称："), m_prizeName, this), 3, 0);
    grid->addWidget(m_prizeName, 3, 1, 1, 2);
    grid->addWidget(m_exclude, 4, 1);
    grid->addWidget(hint(QStringLiteral("(禁止重复中奖)"), this), 4, 2);

    auto* rangeFrame = new QGroupBox(QStringLiteral("抽奖范围设置"), this);
    rangeFrame->setObjectName(QStringLiteral("fraRange"));
    m_range = new QComboBox(rangeFrame);
    m_range->setObjectName(QStringLiteral("comboRange"));
    m_range->addItems(PrizeForm::rangeEntries());
    m_range->setAccessibleName(QStringLiteral("抽奖范围设置"));
    m_bound1 = new DigitBox(PrizeForm::countDigits, QStringLiteral("0"), rangeFrame);
    m_bound1->setObjectName(QStringLiteral("txtRangeNum1"));
    m_bound1->setAccessibleName(QStringLiteral("区分编号范围值"));
    m_bound1->setFixedWidth(64);
    m_boundDash = new QLabel(QStringLiteral("-"), rangeFrame);
    m_bound2 = new DigitBox(PrizeForm::countDigits, QStringLiteral("0"), rangeFrame);
    m_bound2->setObjectName(QStringLiteral("txtRangeNum2"));
    m_bound2->setAccessibleName(QStringLiteral("区分编号范围上限"));
    m_bound2->setFixedWidth(64);
    m_boundHint = hint(QStringLiteral("(不含两端)"), rangeFrame);
    m_boundHint->setObjectName(QStringLiteral("labRangeOpen"));
    m_shortfall = new QComboBox(rangeFrame);
    m_shortfall->setObjectName(QStringLiteral("comboRangeOnly"));
    m_shortfall->addItems(PrizeForm::shortfallEntries());
    m_shortfall->setToolTip(QStringLiteral("范围内的人数少于本批名额时，是否从范围外抽取补足"));
    m_shortfallLabel = PrizeStyle::buddyLabel(QStringLiteral("范围内人数不足时："), m_shortfall, rangeFrame);
    auto* rangeBox = new QVBoxLayout(rangeFrame);
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(m_range, 1);
    rangeRow->addWidget(m_bound1);
    rangeRow->addWidget(m_boundDash);
    rangeRow->addWidget(m_bound2);
    rangeRow->addWidget(m_boundHint);
    auto* shortfallRow = new QHBoxLayout;
    shortfallRow->addWidget(m_shortfallLabel);
    shortfallRow->addWidget(m_shortfall, 1);
    rangeBox->addLayout(rangeRow);
    rangeBox->addLayout(shortfallRow);
    grid->addWidget(rangeFrame, 5, 0, 1, 3);

    // Entries in the order of their CheckInOnly value + 1.
    m_checkInOnly = new QComboBox(this);
    m_checkInOnly->setObjectName(QStringLiteral("comboCheckInOnly"));
    // Index 0 stands for -1 (follow the draw wizard), 1 for 0 and 2 for 1.
    m_checkInOnly->addItems({QStringLiteral("按抽奖向导的设置"), QStringLiteral("否，全部人员都可中奖"),
                             QStringLiteral("是，只抽已签到的人员")});
    m_checkInOnly->setToolTip(QStringLiteral("本奖项是否只抽取用手机完成现场签到的人员"));
    grid->addWidget(PrizeStyle::buddyLabel(QStringLiteral("仅抽取已签到人员："), m_checkInOnly, this), 6, 0);
    grid->addWidget(m_checkInOnly, 6, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    // Called once by hand as well, to set the visibility for the initial index 0.
    connect(m_range, &QComboBox::currentIndexChanged, this, &PrizeFields::showBounds);
    showBounds();
}

void PrizeFields::showBounds()
{
    // The supplementary shape has none of these widgets.
    if (!m_range)
        return;
    // With 0 bounds every box is hidden; with 1 only the first shows; with 2 both show, with the
    // dash and the open-ends hint.
    const int count = PrizeForm::boundCount(m_range->currentIndex());
    m_bound1->setVisible(count >= 1);
    m_boundDash->setVisible(count == 2);
    m_bound2->setVisible(count == 2);
    m_boundHint->setVisible(count == 2);
    // Without a range nobody is outside it: the choice has nothing to decide.
    m_shortfall->setEnabled(count >= 1);
    m_shortfallLabel->setEnabled(count >= 1);
}

PrizeForm::Input PrizeFields::input(bool hasPicture) const
{
    PrizeForm::Input in;
    in.awardName = m_awardName->text();
    in.winners = m_winners->text();
    in.batches = m_batches->text();
    in.prizeName = m_prizeName->text();
    in.hasPicture = hasPicture;
    // In the supplementary shape the range fields keep Input's defaults.
    if (m_range) {
        in.rangeType = m_range->currentIndex();
        in.bound1 = m_bound1->text();
        in.bound2 = m_bound2->text();
    }
    return in;
}

PrizeRecord PrizeFields::record(const PrizeForm::Values& values) const
{
    PrizeRecord prize;
    prize.jxName = values.awardName;
    prize.jxNum = values.winners;
    prize.jxGroup = values.batches;
    prize.jpName = values.prizeName;
    // Stored as 1 when earlier winners are excluded, 0 otherwise.
    prize.isReLuck = m_exclude->isChecked() ? 1 : 0;
    prize.rangeType = values.rangeType;
    prize.rangeNum1 = values.bound1;
    prize.rangeNum2 = values.bound2;
    // In the supplementary shape, rangeOnly and checkInOnly keep PrizeRecord's defaults.
    if (m_range) {
        // Only the second entry stores 1; every other index stores 0.
        prize.rangeOnly = m_shortfall->currentIndex() == 1 ? 1 : 0;
        // Maps index 0, 1, 2 back to -1, 0, 1.
        prize.checkInOnly = m_checkInOnly->currentIndex() - 1;
    }
    return prize;
}

void PrizeFields::setRecord(const PrizeRecord& prize)
{
    m_awardName->setText(prize.jxName.trimmed());
    m_winners->setText(QString::number(prize.jxNum));
    m_batches->setText(QString::number(prize.jxGroup));
    m_prizeName->setText(prize.jpName);
    m_exclude->setChecked(prize.isReLuck != 0);
    if (m_range) {
        // An unknown stored type, such as 7, shows as entry 0.
        m_range->setCurrentIndex(prize.rangeType >= 0 && prize.rangeType <= 4 ? prize.rangeType : 0);
        m_bound1->setText(QString::number(prize.rangeNum1));
        m_bound2->setText(QString::number(prize.rangeNum2));
        m_shortfall->setCurrentIndex(prize.rangeOnly == 1 ? 1 : 0);
        // Out-of-range values are clamped first: 5 shows as index 2 and -3 as index 0.
        m_checkInOnly->setCurrentIndex(std::clamp(prize.checkInOnly, -1, 1) + 1);
        // Brings bound visibility and the shortfall choice in line with the loaded range type.
        showBounds();
    }
}

void PrizeFields::reset()
{
    m_awardName->clear();
    m_winners->setText(QStringLiteral("0"));
    m_batches->setText(QStringLiteral("0"));
    m_prizeName->clear();
    m_exclude->setChecked(true);
    if (m_range) {
        m_range->setCurrentIndex(0);
        m_bound1->setText(QStringLiteral("0"));
        m_bound2->setText(QStringLiteral("0"));
        m_shortfall->setCurrentIndex(0);
        m_checkInOnly->setCurrentIndex(0);
        showBounds();
    }
}

void PrizeFields::focusField(PrizeForm::Field field)
{
    // Defaults to the award name if field matches no case.
    QLineEdit* box = m_awardName;
    switch (field) {
    case PrizeForm::Field::AwardName: box = m_awardName; break;
    case PrizeForm::Field::Winners: box = m_winners; break;
    case PrizeForm::Field::Batches: box = m_batches; break;
    case PrizeForm::Field::PrizeName: box = m_prizeName; break;
    // The supplementary shape has no second bound, so the focus goes to the award name.
    case PrizeForm::Field::Bound2: box = m_bound2 ? m_bound2 : m_awardName; break;
    }
    box->setFocus();
    // Selecting the text lets the operator retype the faulty value at once.
    box->selectAll();
}
