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
        visible: block.mode > 0
        width: block.photoW
        height: block.photoH
        anchors.horizontalCenter: parent.horizontalCenter
        y: block.mode === 1 ? (parent.height - height) / 2 : block.pad
        sourceSize.width: 320
        sourceSize.height: 400
        fillMode: Image.PreserveAspectFit
        source: block.mode > 0 && block.photoId !== "" ? "image://userpics/" + block.photoId : ""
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
    // The name at the block's font size; a name too long for the block shrinks alone to fit it.
    Text {
        id: label
        objectName: "blockName"
        visible: block.mode !== 1
        readonly property real room: Math.max(1, block.width - 2 * block.pad)
        readonly property real fit: Math.min(1, room / Math.max(1, implicitWidth))
        x: block.f.align === "left" ? block.pad
           : block.f.align === "right" ? block.width - block.pad - width
           : (block.width - width) / 2
        y: block.mode === 2 ? photo.y + photo.height + (parent.height - photo.y - photo.height - height) / 2
                            : (parent.height - height) / 2
        scale: fit
        transformOrigin: block.f.align === "left" ? Item.Left : block.f.align === "right" ? Item.Right : Item.Center
        text: block.name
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
