import QtQuick

// A picture of the page with its opacity and an optional reflection below it (the stored height then
// holds picture and reflection).
Item {
    id: root
    property var d: ({})
    property var page: null
    readonly property bool reflect: !!d.reflection
    readonly property real picW: (d.width || 0) > 0 ? d.width : (media.naturalWidth > 0 ? media.naturalWidth : 128)
    readonly property real picH: (d.height || 0) > 0 ? (reflect ? d.height / 2 : d.height)
                                                     : (media.naturalHeight > 0 ? media.naturalHeight : 128)
    readonly property int strips: 16
    // The prize picture (the fixed element with a short name) shows prizes of any proportions: it keeps
    // them and stands on the bottom of its box, above its reflection. Pictures added to the page keep
    // the size the designer gave them.
    readonly property bool keepsAspect: (d.name || "").length > 0 && (d.name || "").length <= 11

    x: d.x || 0
    y: d.y || 0
    width: picW
    height: reflect ? 2 * picH : picH
    opacity: d.alpha === undefined ? 1 : d.alpha
    visible: d.mediaKind !== "none"

    MediaView {
        id: media
        width: root.picW
        height: root.picH
        source: root.d.source || ""
        kind: root.d.mediaKind || "none"
        fillMode: root.keepsAspect ? Image.PreserveAspectFit : Image.Stretch
        verticalAlignment: Image.AlignBottom
    }
    // Mirrored copy in horizontal strips of falling opacity: a fading reflection without shaders.
    Item {
        y: root.picH
        width: root.picW
        height: root.picH
        visible: root.reflect
        Repeater {
            model: root.reflect ? root.strips : 0
            Item {
                readonly property real stripTop: Math.floor(index * root.picH / root.strips)
                y: stripTop
                width: root.picW
                height: Math.floor((index + 1) * root.picH / root.strips) - stripTop
                clip: true
                opacity: 0.42 * Math.pow(1 - index / root.strips, 1.6)
                MediaView {
                    y: -parent.stripTop
                    width: root.picW
                    height: root.picH
                    source: root.d.source || ""
                    kind: root.d.mediaKind === "animated" || root.d.mediaKind === "video" ? "still" : (root.d.mediaKind || "none")
                    fillMode: root.keepsAspect ? Image.PreserveAspectFit : Image.Stretch
                    verticalAlignment: Image.AlignBottom
                    transform: Scale { yScale: -1; origin.y: root.picH / 2 }
                }
            }
        }
    }
}
