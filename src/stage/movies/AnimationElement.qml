import QtQuick

// An animation of the page: animated picture or video; an .swf or a missing file shows the placeholder.
Item {
    id: root
    property var d: ({})
    property var page: null
    x: d.x || 0
    y: d.y || 0
    width: (d.width || 0) > 0 ? d.width : (media.naturalWidth > 0 ? media.naturalWidth : 128)
    height: (d.height || 0) > 0 ? d.height : (media.naturalHeight > 0 ? media.naturalHeight : 128)

    MediaView {
        id: media
        anchors.fill: parent
        source: root.d.source || ""
        kind: root.d.mediaKind === "still" ? "animated" : (root.d.mediaKind || "placeholder")
    }
}
