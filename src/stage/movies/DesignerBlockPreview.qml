import QtQuick

// Designer preview of the scrolling draw block ("vbLuckBox"): a number of cells in the block style, laid
// out in the draw-list box as the draw screen lays them out.
Item {
    id: root
    property var d: ({})
    property rect area
    readonly property var f: d.font || ({})
    readonly property string shownText: (d.text || "") !== "" ? d.text : (d.sample || "演示文字")
    readonly property int padding: Math.max(0, d.padding || 0)
    readonly property int mode: d.mode || 0
    readonly property int picW: Math.max(24, d.maxImgWidth || 80)
    readonly property int picH: Math.max(24, d.maxImgHeight || 100)
    readonly property real textW: Math.max(metrics.width, sampleMetrics.width)
    readonly property real cellW: (mode === 0 ? textW : mode === 1 ? picW : Math.max(picW, textW)) + 2 * padding
    readonly property real cellH: (mode === 0 ? metrics.height : mode === 1 ? picH : picH + metrics.height + 4) + 2 * padding

    x: area.x
    y: area.y
    width: area.width
    height: area.height

    TextMetrics {
        id: metrics
        text: root.shownText
        font.family: root.f.family || "黑体"
        font.pixelSize: Math.max(1, root.f.size || 26)
        font.bold: !!root.f.bold
        font.italic: !!root.f.italic
    }
    TextMetrics {
        id: sampleMetrics
        text: root.d.sample || ""
        font: metrics.font
    }
    Grid {
        id: grid
        anchors.centerIn: parent
        columnSpacing: Math.max(0, root.d.dotX || 0)
        rowSpacing: Math.max(0, root.d.dotY || 0)
        columns: Math.max(1, Math.min(Math.max(1, root.d.count || 1), Math.floor((root.width + columnSpacing) / (root.cellW + columnSpacing))))
        Repeater {
            model: Math.max(0, Math.min(200, root.d.count || 0))
            Item {
                width: root.cellW
                height: root.cellH
                Rectangle {
                    anchors.fill: parent
                    color: root.d.bgColor || "#FFFFFF"
                    opacity: root.d.bgAlpha === undefined ? 0.5 : root.d.bgAlpha
                    radius: root.d.round ? Math.min(12, height / 4) : 0
                }
                Rectangle {
                    visible: root.mode !== 0
                    x: (parent.width - width) / 2
                    y: root.padding
                    width: root.picW
                    height: root.picH
                    color: "#D8D8D8"
                    border.color: "#A0A0A0"
                    Text {
                        anchors.centerIn: parent
                        text: "照片"
                        color: "#707070"
                        font.pixelSize: 14
                    }
                }
                Text {
                    visible: root.mode !== 1
                    x: root.padding + 2
                    y: root.mode === 0 ? root.padding : root.padding + root.picH + 4
                    width: parent.width - 2 * root.padding - 2
                    text: root.shownText
                    style: root.f.shadow ? Text.Raised : Text.Normal
                    styleColor: "#60000000"
                    color: root.f.color || "#FF0000"
                    opacity: root.f.alpha === undefined ? 1 : root.f.alpha
                    font.family: metrics.font.family
                    font.pixelSize: metrics.font.pixelSize
                    font.bold: metrics.font.bold
                    font.italic: metrics.font.italic
                    font.underline: !!root.f.underline
                    horizontalAlignment: root.f.align === "left" ? Text.AlignLeft : root.f.align === "right" ? Text.AlignRight : Text.AlignHCenter
                }
            }
        }
    }
}
