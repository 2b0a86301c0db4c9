import QtQuick

// A text of the page: font, colour, style, opacity, a box behind it, line height, alignment and shadow.
Item {
    id: root
    property var d: ({})
    property var page: null
    readonly property var f: d.font || ({})
    readonly property string shownText: {
        var raw = (d.text || "").replace(/\r/g, "")
        return !page || page.keepVariables ? raw : stageHost.fillVariables(raw, page.prize || {})
    }
    readonly property int pad: Math.max(0, d.borderNum || 0)
    readonly property int shadowOffset: Math.max(2, Math.round((f.size || 16) / 18))

    x: d.x || 0
    y: d.y || 0
    opacity: d.alpha === undefined ? 1 : d.alpha
    width: label.implicitWidth + 2 * pad
    height: label.implicitHeight + 2 * pad

    Rectangle {
        anchors.fill: parent
        color: root.d.bgColor || "transparent"
        opacity: root.d.bgAlpha || 0
        visible: opacity > 0
        radius: root.d.round ? Math.min(height / 2, 8 + root.pad) : 0
    }
    Text {
        visible: !!root.f.shadow
        x: label.x + root.shadowOffset
        y: label.y + root.shadowOffset
        text: label.text
        font: label.font
        color: "#000000"
        opacity: 0.55
        lineHeight: label.lineHeight
        lineHeightMode: label.lineHeightMode
        horizontalAlignment: label.horizontalAlignment
        textFormat: Text.PlainText
    }
    Text {
        id: label
        x: root.pad
        y: root.pad
        text: root.shownText
        textFormat: Text.PlainText
        color: root.f.color || "#000000"
        font.family: root.f.family || "黑体"
        font.pixelSize: Math.max(1, root.f.size || 16)
        font.bold: !!root.f.bold
        font.italic: !!root.f.italic
        font.underline: !!root.f.underline
        lineHeight: root.d.lineHeight || 1
        lineHeightMode: Text.ProportionalHeight
        horizontalAlignment: root.f.align === "center" ? Text.AlignHCenter
                            : root.f.align === "right" ? Text.AlignRight : Text.AlignLeft
    }
}
