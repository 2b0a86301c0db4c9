import QtQuick

// A text running through its box: 0 right to left, 1 left to right, 2 bottom to top; speed 1-10.
Item {
    id: root
    property var d: ({})
    property var page: null
    readonly property var f: d.font || ({})
    readonly property bool isWinnerLine: d.name === "scr_luckls" && page && page.winnerText !== ""
    readonly property string shownText: {
        var raw = isWinnerLine ? page.winnerText : (d.text || "")
        raw = raw.replace(/\r/g, "")
        if (d.direction !== 2)
            raw = raw.replace(/\n/g, "   ")
        return !page || page.keepVariables ? raw : stageHost.fillVariables(raw, page.prize || {})
    }
    readonly property bool vertical: d.direction === 2
    readonly property real pixelsPerSecond: 24 + Math.max(1, Math.min(10, d.speed || 1)) * 16

    x: d.x || 0
    y: d.y || 0
    width: Math.max(1, d.width || 0)
    height: Math.max(1, d.height || 0)
    opacity: d.alpha === undefined ? 1 : d.alpha

    Rectangle {
        anchors.fill: parent
        color: root.d.bgColor || "transparent"
        opacity: root.d.bgAlpha || 0
        visible: opacity > 0
        radius: root.d.round ? Math.min(root.d.radius || 0, height / 2) : 0
    }
    Item {
        id: viewport
        anchors.fill: parent
        clip: true
        Text {
            id: shadowText
            visible: !!root.f.shadow
            x: label.x + 2
            y: label.y + 2
            width: label.width
            text: label.text
            font: label.font
            color: "#000000"
            opacity: 0.5
            wrapMode: label.wrapMode
            horizontalAlignment: label.horizontalAlignment
            textFormat: Text.PlainText
        }
        Text {
            id: label
            text: root.shownText
            textFormat: Text.PlainText
            color: root.f.color || "#000000"
            font.family: root.f.family || "宋体"
            font.pixelSize: Math.max(1, root.f.size || 14)
            font.bold: !!root.f.bold
            font.italic: !!root.f.italic
            font.underline: !!root.f.underline
            width: root.vertical ? viewport.width : implicitWidth
            wrapMode: root.vertical ? Text.Wrap : Text.NoWrap
            horizontalAlignment: root.vertical ? Text.AlignHCenter : Text.AlignLeft
            y: root.vertical ? 0 : Math.round((viewport.height - implicitHeight) / 2)
        }
    }
    NumberAnimation {
        id: run
        target: label
        property: root.vertical ? "y" : "x"
        from: root.vertical ? viewport.height : (root.d.direction === 1 ? -label.width : viewport.width)
        to: root.vertical ? -label.height : (root.d.direction === 1 ? viewport.width : -label.width)
        duration: Math.max(1000, 1000 * (root.vertical ? viewport.height + label.height : viewport.width + label.width) / root.pixelsPerSecond)
        loops: Animation.Infinite
        running: true
    }
    onShownTextChanged: run.restart()
    onWidthChanged: run.restart()
    onHeightChanged: run.restart()
}
