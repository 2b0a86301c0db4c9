import QtQuick

// Designer preview of the winner display ("vbLuckPlay"): the panel at its share of the page, the title
// line and the name cells in their styles, the list rolling upwards while "vbStartScroll" says so.
Item {
    id: root
    property var d: ({})
    property int pageWidth: 1024
    property int pageHeight: 768
    property bool scrolling: true
    readonly property var tf: d.titleFont || ({})
    readonly property var nf: d.nameFont || ({})
    readonly property int columns: Math.max(1, d.columns || 1)
    readonly property int dotX: Math.max(0, d.nameDotX || 0)
    readonly property int dotY: Math.max(0, d.nameDotY || 0)
    readonly property int namePadding: Math.max(0, d.namePadding || 0)
    readonly property int nameType: d.field5 || 0
    readonly property int picH: Math.max(24, d.maxImgHeight || 100)
    readonly property real cellW: (panel.width - (columns - 1) * dotX) / columns
    readonly property real cellH: (nameType === 0 ? nameMetrics.height : nameType === 1 ? picH : picH + nameMetrics.height + 4) + 2 * namePadding
    readonly property var demoNames: ["张伟", "王芳", "李娜", "刘洋", "陈静", "杨磊", "赵敏", "黄晓明", "周杰", "吴婷",
                                      "徐强", "孙丽", "马超", "朱琳", "胡军", "郭涛", "何欢", "高峰", "林小雨", "罗斌"]

    width: pageWidth
    height: pageHeight

    TextMetrics {
        id: nameMetrics
        text: "演示"
        font.family: root.nf.family || "黑体"
        font.pixelSize: Math.max(1, root.nf.size || 16)
        font.bold: !!root.nf.bold
    }

    Item {
        id: panel
        width: Math.max(40, root.d.boxWidth || root.pageWidth * 0.7)
        height: Math.max(40, root.d.boxHeight || root.pageHeight * 0.6)
        anchors.centerIn: parent

        Rectangle {
            id: titleBox
            width: parent.width
            height: titleText.implicitHeight + 2 * Math.max(0, root.d.titlePadding || 0)
            color: root.d.titleBgColor || "#00FE00"
            opacity: root.d.titleBgAlpha === undefined ? 0.8 : root.d.titleBgAlpha
        }
        Text {
            id: titleText
            x: Math.max(0, root.d.titlePadding || 0)
            width: parent.width - 2 * x
            anchors.verticalCenter: titleBox.verticalCenter
            text: (root.d.field4 || 0) === 1 ? "一等奖 - 笔记本电脑" : "一等奖"
            color: root.tf.color || "#FF0000"
            opacity: root.tf.alpha === undefined ? 1 : root.tf.alpha
            style: root.tf.shadow ? Text.Raised : Text.Normal
            styleColor: "#60000000"
            font.family: root.tf.family || "黑体"
            font.pixelSize: Math.max(1, root.tf.size || 26)
            font.bold: !!root.tf.bold
            font.italic: !!root.tf.italic
            font.underline: !!root.tf.underline
            horizontalAlignment: root.tf.align === "left" ? Text.AlignLeft : root.tf.align === "right" ? Text.AlignRight : Text.AlignHCenter
        }
        Item {
            id: list
            y: titleBox.height + root.dotY
            width: parent.width
            height: parent.height - y
            clip: true
            Column {
                id: rows
                spacing: root.dotY
                Repeater {
                    model: 2
                    Grid {
                        columns: root.columns
                        columnSpacing: root.dotX
                        rowSpacing: root.dotY
                        Repeater {
                            model: root.demoNames.length
                            Item {
                                width: root.cellW
                                height: root.cellH
                                Rectangle {
                                    anchors.fill: parent
                                    color: root.d.nameBgColor || "#FFFFFF"
                                    opacity: root.d.nameBgAlpha === undefined ? 0.5 : root.d.nameBgAlpha
                                }
                                Rectangle {
                                    visible: root.nameType !== 0
                                    x: (parent.width - width) / 2
                                    y: root.namePadding
                                    width: Math.min(parent.width - 2 * root.namePadding, Math.max(24, root.d.maxImgWidth || 80))
                                    height: root.picH
                                    color: "#D8D8D8"
                                    border.color: "#A0A0A0"
                                }
                                Text {
                                    visible: root.nameType !== 1
                                    x: root.namePadding
                                    y: root.nameType === 0 ? root.namePadding : root.namePadding + root.picH + 4
                                    width: parent.width - 2 * root.namePadding
                                    text: root.demoNames[index]
                                    elide: Text.ElideRight
                                    color: root.nf.color || "#FF0000"
                                    opacity: root.nf.alpha === undefined ? 1 : root.nf.alpha
                                    style: root.nf.shadow ? Text.Raised : Text.Normal
                                    styleColor: "#60000000"
                                    font.family: nameMetrics.font.family
                                    font.pixelSize: nameMetrics.font.pixelSize
                                    font.bold: !!root.nf.bold
                                    font.italic: !!root.nf.italic
                                    font.underline: !!root.nf.underline
                                    horizontalAlignment: root.nf.align === "left" ? Text.AlignLeft : root.nf.align === "right" ? Text.AlignRight : Text.AlignHCenter
                                }
                            }
                        }
                    }
                }
            }
            NumberAnimation {
                target: rows
                property: "y"
                from: 0
                to: -(rows.height + rows.spacing) / 2
                duration: Math.max(1000, (rows.height / 2) * 1000 / Math.max(1, (root.d.speed || 0) * 6))
                loops: Animation.Infinite
                running: root.visible && root.scrolling && (root.d.speed || 0) > 0 && rows.height / 2 > list.height
                onRunningChanged: if (!running) rows.y = 0
            }
        }
    }
}
