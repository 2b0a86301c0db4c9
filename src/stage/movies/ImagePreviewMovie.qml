import QtQuick

// One picture, fitted into the preview box; an empty path clears it.
Item {
    id: movie
    width: 160
    height: 200
    property url source
    property string kind: "none"

    Rectangle {
        anchors.fill: parent
        color: "#F4F4F4"
        border.color: "#D8D8D8"
    }
    Text {
        anchors.centerIn: parent
        visible: movie.kind === "none"
        text: "暂无图片"
        color: "#A0A0A0"
        font.family: "黑体"
        font.pixelSize: 14
    }
    MediaView {
        objectName: "previewPicture"
        anchors.fill: parent
        anchors.margins: 2
        source: movie.source
        kind: movie.kind
        fillMode: Image.PreserveAspectFit
    }

    function elementNamed(name) { return null }

    function receive(name, data) {
        if (name === "vbAddImg") {
            kind = data.kind || "none"
            source = data.source || ""
        }
    }

    Component.onCompleted: Qt.callLater(function() { stageHost.raise("loadok", "yes") })
}
