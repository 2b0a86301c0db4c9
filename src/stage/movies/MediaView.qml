import QtQuick

// Shows a still picture, an animated picture, a video or the placeholder, by the kind the host found.
Item {
    id: root
    property url source
    property string kind: "none"
    property int fillMode: Image.Stretch
    property int verticalAlignment: Image.AlignVCenter
    readonly property Item shown: root.kind === "video" ? videoLoader.item : loader.item
    readonly property real naturalWidth: shown ? (shown.naturalWidth || 0) : 0
    readonly property real naturalHeight: shown ? (shown.naturalHeight || 0) : 0

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: root.kind === "still" ? still
                        : root.kind === "animated" ? animated
                        : root.kind === "placeholder" ? placeholder
                        : null
    }
    Loader {
        id: videoLoader
        anchors.fill: parent
        active: root.kind === "video"
        source: "VideoView.qml"
        onLoaded: {
            item.fillMode = root.fillMode === Image.Stretch ? 0 : (root.fillMode === Image.PreserveAspectCrop ? 2 : 1)
            item.source = root.source
        }
    }
    Component {
        id: still
        Image {
            source: root.source
            fillMode: root.fillMode
            verticalAlignment: root.verticalAlignment
            smooth: true
            mipmap: true
            cache: false
            readonly property real naturalWidth: sourceSize.width
            readonly property real naturalHeight: sourceSize.height
        }
    }
    Component {
        id: animated
        AnimatedImage {
            source: root.source
            fillMode: root.fillMode
            verticalAlignment: root.verticalAlignment
            smooth: true
            playing: true
            cache: false
            readonly property real naturalWidth: sourceSize.width
            readonly property real naturalHeight: sourceSize.height
        }
    }
    Component {
        id: placeholder
        Image {
            source: "placeholder.png"
            fillMode: Image.PreserveAspectFit
            readonly property real naturalWidth: 128
            readonly property real naturalHeight: 128
        }
    }
}
