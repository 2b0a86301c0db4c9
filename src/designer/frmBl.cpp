/*
 * Shows a fixed-size help dialog explaining that words starting with "$" in a text are replaced
 * with the current prize's details during a draw. It lays out pairs of example texts, the
 * design-time form next to the draw-time result, followed by a line naming each variable and an OK
 * button that accepts the dialog.
 */
#include "frmBl.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmBl::frmBl(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBl"));
    setWindowTitle(QStringLiteral("什么是变量呢?"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
    auto* intro = new QLabel(QStringLiteral("文字中以“$”开头的词是变量，抽奖时会自动换成当前奖项的信息："), this);
    intro->setWordWrap(true);
    auto* grid = new QGridLayout;
    const QString design = QStringLiteral("background:#FFFFFF; border:1px solid #C9A24A; padding:6px; color:#333;");
    const QString shown = QStringLiteral("background:#B0101F; border:1px solid #C9A24A; padding:6px; color:#FFD86B; font-weight:bold;");
    // The two lists are paired by index, so each must have the same number of entries; the loop
    // reads both up to the size of the first.
    const QStringList from{QStringLiteral("当前正在抽取的是:$Name2"), QStringLiteral("共有奖品:$1 剩余:$2")};
    const QStringList to{QStringLiteral("当前正在抽取的是:一等奖"), QStringLiteral("共有奖品:10 剩余:0")};
    grid->addWidget(new QLabel(QStringLiteral("设计时"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("抽奖时"), this), 0, 2);
    for (int i = 0; i < from.size(); ++i) {
        auto* a = new QLabel(from[i], this);
        a->setStyleSheet(design);
        auto* b = new QLabel(to[i], this);
        b->setStyleSheet(shown);
        grid->addWidget(a, i + 1, 0);
        grid->addWidget(new QLabel(QStringLiteral("→"), this), i + 1, 1);
        grid->addWidget(b, i + 1, 2);
    }
    auto* names = new QLabel(QStringLiteral("$Name1 奖品名称　$Name2 奖项名称　$1 奖品总数　$2 剩余数量"), this);
    names->setStyleSheet(QStringLiteral("color:#831619;"));
    auto* ok = new QPushButton(QStringLiteral("好的,我知道了"), this);
    ok->setObjectName(QStringLiteral("cmdOk"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(grid);
    layout->addWidget(names);
    layout->addWidget(ok, 0, Qt::AlignCenter);
    // Must come after every widget is added, since the size hint is taken from the finished layout
    // and then frozen.
    setFixedSize(sizeHint());
}
