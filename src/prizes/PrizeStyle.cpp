/*
 * Builds the one style sheet shared by the prize windows and makes field labels that are tied to
 * their fields. Neither function keeps any state, and the sheet is built again on each call.
 */
#include "PrizeStyle.h"

#include <QLabel>

namespace PrizeStyle {

QString sheet()
{
    // Most rules select widgets by type, but the picture box and photo rules select by object name
    // (#PrizePictureBox, #picPhoto), so they apply only to widgets given those names. Hover and
    // disabled picture-box buttons share the toolbar buttons' rules.
    return QStringLiteral(
        "QDialog { background-color: #fff3f0; }"
        "QToolBar { background: transparent; border: none; spacing: 6px; }"
        "QToolBar QToolButton { color: #8a1418; font-weight: bold; padding: 3px 8px; border-radius: 4px; }"
        "QToolBar QToolButton:hover, #PrizePictureBox QToolButton:hover { background-color: #ffe3e4; }"
        "QToolBar QToolButton:disabled, #PrizePictureBox QToolButton:disabled { color: #c9a5a7; }"
        "#PrizePictureBox QToolButton { color: #8a1418; padding: 2px 8px; border-radius: 3px; }"
        "QTreeWidget { outline: 0; background-color: #ffffff; alternate-background-color: #fff6f0;"
        " border: 1px solid #d9a0a3; selection-background-color: #f7d9a0; selection-color: #5a1a1c; }"
        "QTreeWidget QHeaderView::section { color: #fff6e0; font-weight: bold; padding: 4px;"
        " background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #c8283a, stop:1 #9a161c);"
        " border: none; border-right: 1px solid #e0a040; }"
        "QGroupBox { color: #8a1418; font-weight: bold; border: 1px solid #e2b3b5; border-radius: 5px;"
        " margin-top: 10px; padding-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; }"
        "QTabWidget::pane { border: 1px solid #e2b3b5; background: #fffaf7; }"
        "#picPhoto { background: #f4f4f4; border: 1px solid #d8d8d8; }");
}

QLabel* buddyLabel(const QString& text, QWidget* field, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(field);
    // Every full-width colon is removed and the spaces around the rest are trimmed, so "奖项：" gives
    // the accessible name "奖项". field is used without a check, so it must not be null.
    field->setAccessibleName(QString(text).remove(QStringLiteral("：")).trimmed());
    return label;
}

}
