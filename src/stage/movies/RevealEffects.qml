import QtQuick

// The winner reveal over the whole window: a flash, a "恭喜中奖" banner that pops up in the room above
// the winners, and falling confetti. The banner never covers a winner: where there is no room above the
// first row it shows only before the winners land and fades away.
Item {
    id: root
    // Centre and size of the draw-list box in this item's coordinates.
    property point boxCenter: Qt.point(width / 2, height / 2)
    property real boxTop: height * 0.3          // top of the first row of winners
    property real roomTop: 0                    // top of the room above it (below the page's titles)
    property real boxWidth: width * 0.6
    property real unit: Math.max(0.4, Math.min(width / 1920, height / 1080) * 1.0)
    property bool bannerShown: banner.opacity > 0
    readonly property var confettiColors: ["#FFD700", "#FFF4C2", "#FF4D4D", "#FFFFFF", "#FFB300", "#FF7AA2", "#7FE3FF"]

    Rectangle {
        id: flash
        anchors.fill: parent
        color: "#FFF6D6"
        opacity: 0
    }

    Item {
        id: confetti
        anchors.fill: parent
        Repeater {
            id: pieces
            model: 90
            Rectangle {
                id: piece
                property real drift: 0
                width: (8 + (index % 4) * 3) * root.unit
                height: (14 + (index % 3) * 5) * root.unit
                radius: index % 5 === 0 ? width / 2 : 1
                color: root.confettiColors[index % root.confettiColors.length]
                visible: false
                SequentialAnimation {
                    id: fall
                    PauseAnimation { duration: (index * 37) % 900 }
                    PropertyAction { target: piece; property: "visible"; value: true }
                    ParallelAnimation {
                        NumberAnimation { target: piece; property: "y"; from: -40 * root.unit; to: root.height + 40; duration: 2600 + (index * 53) % 1800; easing.type: Easing.InQuad }
                        NumberAnimation { target: piece; property: "x"; to: piece.x + piece.drift; duration: 2600 + (index * 53) % 1800; easing.type: Easing.InOutSine }
                        NumberAnimation { target: piece; property: "rotation"; from: 0; to: (index % 2 ? 1 : -1) * (360 + (index * 29) % 540); duration: 2600 + (index * 53) % 1800 }
                    }
                    PropertyAction { target: piece; property: "visible"; value: false }
                }
                function burst() {
                    x = Math.random() * root.width
                    y = -40 * root.unit
                    drift = (Math.random() - 0.5) * 300 * root.unit
                    fall.restart()
                }
                function halt() { fall.stop(); visible = false }
            }
        }
    }

    // The banner: a red and gold plate with the words, large at first, then resting on the box's edge.
    Item {
        id: banner
        opacity: 0
        width: plate.width
        height: plate.height
        objectName: "banner"
        // The largest scale up to 0.62 whose plate (with its glow) ends above the first row.
        readonly property real gap: 8 * root.unit
        readonly property real restScale: Math.min(0.62, (root.boxTop - root.roomTop - 2 * gap) / (plate.height + 40 * root.unit))
        readonly property bool hasRoom: restScale >= 0.25
        readonly property real restCentreY: root.boxTop - gap - (plate.height + 40 * root.unit) * restScale / 2
        // Resting above the winners it follows the window (a switch to full screen); the brief pop stays
        // on the box.
        property bool resting: false
        x: root.boxCenter.x - width / 2
        y: resting ? restCentreY - height / 2 : root.boxCenter.y - height / 2
        Rectangle {
            id: glow
            anchors.centerIn: plate
            width: plate.width + 40 * root.unit
            height: plate.height + 40 * root.unit
            radius: height / 2
            color: "#55FFD36B"
        }
        Rectangle {
            id: plate
            width: words.implicitWidth + 120 * root.unit
            height: words.implicitHeight + 34 * root.unit
            radius: height / 2
            border.color: "#FFE9A0"
            border.width: 5 * root.unit
            gradient: Gradient {
                GradientStop { position: 0.0; color: "#E0282E" }
                GradientStop { position: 1.0; color: "#8E0A12" }
            }
            Text {
                id: words
                anchors.centerIn: parent
                text: "恭喜中奖"
                color: "#FFE27A"
                style: Text.Raised
                styleColor: "#80000000"
                font.family: "黑体"
                font.bold: true
                font.pixelSize: 118 * root.unit
                font.letterSpacing: 18 * root.unit
            }
        }
    }
    SequentialAnimation {
        id: bannerAnimation
        ParallelAnimation {
            NumberAnimation { target: banner; property: "opacity"; from: 0; to: 1; duration: 160 }
            NumberAnimation {
                target: banner; property: "scale"; from: 0.2 * banner.restScale; to: banner.restScale
                duration: 560; easing.type: Easing.OutBack; easing.overshoot: 2.4
            }
        }
        ScriptAction { script: banner.scale = Qt.binding(function() { return banner.restScale }) }
    }
    // No room above the winners: a short pop over the box, gone before the first winner lands.
    SequentialAnimation {
        id: briefBannerAnimation
        ParallelAnimation {
            NumberAnimation { target: banner; property: "opacity"; from: 0; to: 1; duration: 120 }
            NumberAnimation { target: banner; property: "scale"; from: 0.2; to: 0.8; duration: 260; easing.type: Easing.OutBack }
        }
        NumberAnimation { target: banner; property: "opacity"; to: 0; duration: 160 }
    }
    SequentialAnimation {
        id: flashAnimation
        NumberAnimation { target: flash; property: "opacity"; from: 0; to: 0.75; duration: 90 }
        NumberAnimation { target: flash; property: "opacity"; to: 0; duration: 520; easing.type: Easing.OutQuad }
    }

    // Flash, rays, confetti and the banner.
    function play() {
        flashAnimation.restart()
        banner.resting = banner.hasRoom
        if (banner.hasRoom)
            bannerAnimation.restart()
        else
            briefBannerAnimation.restart()
        for (var i = 0; i < pieces.count; ++i)
            pieces.itemAt(i).burst()
    }
    function clear() {
        flashAnimation.stop(); bannerAnimation.stop(); briefBannerAnimation.stop()
        flash.opacity = 0; banner.opacity = 0
        for (var i = 0; i < pieces.count; ++i)
            pieces.itemAt(i).halt()
    }
}
