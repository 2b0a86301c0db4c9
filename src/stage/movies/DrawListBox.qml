import QtQuick

// The area in which the names run during a draw: a framed box.
Item {
    id: root
    property var d: ({})
    property var page: null
    readonly property var f: d.font || ({})
    readonly property color frameColor: d.hasFont ? f.color : (page ? page.accentColor : "#FFD98A")

    x: d.x || 0
    y: d.y || 0
    width: Math.max(1, d.width || 0)
    height: Math.max(1, d.height || 0)

    Rectangle {
        anchors.fill: parent
        radius: Math.min(18, height / 6)
        color: Qt.rgba(0, 0, 0, 0.22)
        border.color: root.frameColor
        border.width: 3
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: 9
        radius: Math.max(0, Math.min(12, height / 8))
        color: "transparent"
        border.color: root.frameColor
        border.width: 1
        opacity: 0.55
    }
    Text {
        anchors.centerIn: parent
        width: parent.width - 24
        visible: !!(root.page && root.page.labelDrawBox)
        text: "抽奖名单滚动区域"
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: root.f.color || root.frameColor
        opacity: 0.8
        font.family: root.f.family || "黑体"
        font.pixelSize: Math.max(12, Math.min(root.f.size || 36, root.height / 3))
        font.bold: root.d.hasFont ? !!root.f.bold : true
        font.italic: !!root.f.italic
        font.underline: !!root.f.underline
    }
}
