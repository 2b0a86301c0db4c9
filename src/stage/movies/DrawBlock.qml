import QtQuick

// One cell of the running names: the block style, a photo (photo modes) and the name. The name and
// photo are set from outside, one assignment per switch; the size is fixed at layout time.
Item {
    id: block
    property var st: ({})            // style of the layout (DrawBlocks.style)
    property real s: 1               // scale of the natural block size
    property string name: ""
    property string photoId: ""
    property bool landed: false      // showing a winner
    property bool empty: false       // no winner for this block

    readonly property var f: st.font || ({})
    readonly property int mode: st.luckType || 0
    // Sizes of the layout (DrawBlocks): padding, photo and name.
    property real pad: 2
    property real photoW: 160
    property real photoH: 200
    property real fontPx: 26
    property real minFontPx: 8        // a name is never drawn smaller: it is cut with "…" instead

    opacity: empty ? 0 : 1
    Behavior on opacity { NumberAnimation { duration: 250 } }

    Rectangle {
        id: plate
        anchors.fill: parent
        radius: block.st.round ? Math.min(height / 2, Math.max(6 * block.s, (block.st.padding || 0) * block.s, height * 0.2)) : 3 * block.s
        color: block.st.bgColor || "#FFFFFF"
        opacity: block.st.bgAlpha === undefined ? 1 : block.st.bgAlpha
    }
    // Gold frame and glow of a winner.
    Rectangle {
        id: winnerFrame
        anchors.fill: parent
        anchors.margins: -Math.max(2, 4 * block.s)
        radius: plate.radius + Math.max(2, 4 * block.s)
        color: "transparent"
        border.color: "#FFE27A"
        border.width: Math.max(2, 4 * block.s)
        visible: block.landed
    }
    Image {
        id: photo
        objectName: "blockPhoto"
        visible: block.mode > 0
        width: block.photoW * photoShare
        height: block.photoH * photoShare
        // A name that needs a second line at the floor takes it from the photo, never the other way round.
        readonly property real photoShare: block.mode !== 2 ? 1
            : Math.max(0.45, Math.min(1, (block.height - 3 * block.pad - block.nameUsedH) / Math.max(1, block.photoH)))
        anchors.horizontalCenter: parent.horizontalCenter
        y: block.mode === 1 ? (parent.height - height) / 2 : block.pad
        sourceSize.width: 320
        sourceSize.height: 400
        fillMode: Image.PreserveAspectFit
        // Rounded like the plate around it (less the padding), so no corner sticks out of a round block.
        readonly property real cornerRadius: Math.max(0, plate.radius - block.pad)
        readonly property string corners: cornerRadius > 0.5
            ? "?r=" + (cornerRadius / Math.max(1, Math.min(width, height))).toFixed(2) : ""
        source: block.mode > 0 && block.photoId !== "" ? "image://userpics/" + block.photoId + corners : ""
        smooth: true
        readonly property bool missing: status !== Image.Ready || implicitWidth <= 1
        // Stand-in for a participant without a photo: the first character on a disc.
        Rectangle {
            anchors.centerIn: parent
            visible: photo.missing && block.mode > 0
            width: Math.min(parent.width, parent.height) * 0.8
            height: width
            radius: width / 2
            color: Qt.darker(block.st.bgColor || "#888888", 1.25)
            border.color: block.f.color || "#FFFFFF"
            border.width: Math.max(1, 2 * block.s)
            Text {
                anchors.centerIn: parent
                text: block.name.length > 0 ? block.name.charAt(0) : ""
                color: block.f.color || "#FFFFFF"
                font.family: block.f.family || "黑体"
                font.pixelSize: parent.width * 0.5
                font.bold: true
            }
        }
    }
    // The name at the block's font size. A name too long for one line is wrapped onto two or three lines
    // before it is shrunk, whichever leaves it largest; the choice comes from the name's length in font
    // heights (no extra text layout per switch), the laid-out height is the last check. It never shrinks
    // below minFontPx: what does not fit then is cut with "…".
    readonly property real nameRoomW: Math.max(1, width - 2 * pad)
    // Photo and name: the name may take the room of a photo shrunk to 45 %.
    readonly property real nameRoomH: Math.max(1, mode === 2 ? height - 3 * pad - photoH * 0.45 : height - 2 * pad)
    readonly property real nameEms: emsOf(name)
    readonly property real minScale: Math.min(1, minFontPx / Math.max(1, fontPx))
    readonly property var nameFit: {
        var lineH = fontPx * 1.4
        var wide = nameEms * fontPx * 1.04
        var best = { lines: 1, scale: Math.min(1, nameRoomW / wide) }
        var most = mode === 2 ? 2 : 3
        for (var lines = 2; lines <= most; ++lines) {
            var s = Math.min(1, lines * nameRoomW / (wide * 1.08), nameRoomH / (lines * lineH))
            if (s > best.scale * 1.08)
                best = { lines: lines, scale: s }
        }
        // Near the floor one line is a guess (the width is judged, not laid out): wrap where two lines fit at
        // the floor, rather than risk the cut.
        if (best.lines === 1 && best.scale < minScale * 1.3 && nameRoomH >= 2 * lineH * minScale)
            best = { lines: 2, scale: Math.max(minScale, Math.min(1, 2 * nameRoomW / (wide * 1.08), nameRoomH / (2 * lineH))) }
        if (best.scale >= minScale)
            return best
        // At the floor: as many lines as the room holds, the rest cut.
        return { lines: Math.max(1, Math.min(most, Math.floor(nameRoomH / (lineH * minScale)))), scale: minScale }
    }
    // The height the name takes in a photo block (its lines at its size).
    readonly property real nameUsedH: mode === 2 ? nameFit.lines * fontPx * 1.3 * nameFit.scale : 0
    function emsOf(text) {
        var n = 0
        for (var i = 0; i < text.length; ++i)
            n += text.charCodeAt(i) > 0x2E80 ? 1 : 0.6
        return Math.max(1, n)
    }
    function isHan(code) {
        return (code >= 0x3400 && code <= 0x9FFF) || (code >= 0xF900 && code <= 0xFAFF)
    }
    // Where a wrapped name may break: between words, never inside a Chinese name of two or three characters
    // ("Lisa 王丽" breaks at the space), nor after the hyphen of a hyphenated word that fits one line
    // ("García-López"). A word joiner (U+2060) holds the characters together.
    function breakable(text, lineEms) {
        var joiner = "\u2060"
        var out = ""
        var i = 0
        while (i < text.length) {
            var c = text.charCodeAt(i)
            if (isHan(c)) {
                var end = i
                while (end < text.length && isHan(text.charCodeAt(end)))
                    ++end
                var run = text.substring(i, end)
                out += run.length <= 3 ? run.split("").join(joiner) : run
                i = end
                continue
            }
            if (c === 0x20) {
                out += " "
                ++i
                continue
            }
            var wordEnd = i
            while (wordEnd < text.length && text.charCodeAt(wordEnd) !== 0x20 && !isHan(text.charCodeAt(wordEnd)))
                ++wordEnd
            var word = text.substring(i, wordEnd)
            // (emsOf reckons a Latin letter at 0.6 of the font's height, on the wide side of most letters.)
            out += word.indexOf("-") > 0 && emsOf(word) * 0.85 <= lineEms ? word.split("-").join("-" + joiner) : word
            i = wordEnd
        }
        return out
    }
    Text {
        id: label
        objectName: "blockName"
        visible: block.mode !== 1
        readonly property int lines: block.nameFit.lines
        // Laid out at the block's font size in a width that, scaled, is the room; then scaled down, never
        // below the floor (minScale): a name still too long there ends in "…".
        readonly property real fit: Math.max(block.minScale, lines === 1 ? Math.min(1, block.nameRoomW / Math.max(1, implicitWidth))
                                                         : Math.min(block.nameFit.scale, block.nameRoomH / Math.max(1, implicitHeight)))
        width: lines === 1 ? Math.min(implicitWidth, block.nameRoomW / block.minScale)
                           : block.nameRoomW / Math.max(0.05, block.nameFit.scale)
        wrapMode: lines === 1 ? Text.NoWrap : Text.WrapAtWordBoundaryOrAnywhere
        maximumLineCount: lines
        elide: Text.ElideRight
        lineHeight: 0.95
        horizontalAlignment: block.f.align === "left" ? Text.AlignLeft : block.f.align === "right" ? Text.AlignRight : Text.AlignHCenter
        x: block.f.align === "left" ? block.pad
           : block.f.align === "right" ? block.width - block.pad - width
           : (block.width - width) / 2
        y: block.mode === 2 ? photo.y + photo.height + (parent.height - photo.y - photo.height - height) / 2
                            : (parent.height - height) / 2
        scale: fit
        transformOrigin: block.f.align === "left" ? Item.Left : block.f.align === "right" ? Item.Right : Item.Center
        text: lines === 1 ? block.name
                          : block.breakable(block.name, block.nameRoomW / (block.fontPx * block.nameFit.scale * 1.04))
        textFormat: Text.PlainText
        color: block.f.color || "#FF0000"
        opacity: block.f.alpha === undefined ? 1 : block.f.alpha
        font.family: block.f.family || "黑体"
        font.pixelSize: block.fontPx
        font.bold: !!block.f.bold
        font.italic: !!block.f.italic
        font.underline: !!block.f.underline
        style: block.f.shadow ? Text.Raised : Text.Normal
        styleColor: "#66000000"
    }

    // The landing of a winner: a pop with a bright flash of the plate.
    Rectangle {
        id: flashPlate
        anchors.fill: parent
        radius: plate.radius
        color: "#FFFFFF"
        opacity: 0
    }
    SequentialAnimation {
        id: landAnimation
        ParallelAnimation {
            NumberAnimation { target: block; property: "scale"; from: 1.45; to: 1; duration: 420; easing.type: Easing.OutBack; easing.overshoot: 2.2 }
            NumberAnimation { target: flashPlate; property: "opacity"; from: 0.85; to: 0; duration: 520; easing.type: Easing.OutQuad }
        }
    }
    function land(winnerName, winnerPhoto) {
        name = winnerName
        photoId = winnerPhoto
        empty = false
        landed = true
        z = 2
        landAnimation.restart()
    }
    function reset() {
        landAnimation.stop()
        flashPlate.opacity = 0
        scale = 1
        landed = false
        empty = false
        z = 0
    }
}
