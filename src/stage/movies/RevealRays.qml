import QtQuick

// Turning rays of light behind the winners' blocks, in page coordinates.
Item {
    id: root
    property point center: Qt.point(0, 0)
    property real unit: 1

    Item {
        id: rays
        x: root.center.x
        y: root.center.y
        opacity: 0
        Repeater {
            model: 12
            Rectangle {
                width: 1400 * root.unit
                height: 70 * root.unit
                x: 0
                y: -height / 2
                transformOrigin: Item.Left
                rotation: index * 30
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: "#B3FFE9A0" }
                    GradientStop { position: 0.55; color: "#33FFD36B" }
                    GradientStop { position: 1.0; color: "#00FFD36B" }
                }
            }
        }
        RotationAnimation on rotation {
            from: 0; to: 360; duration: 16000; loops: Animation.Infinite
            running: rays.opacity > 0
        }
    }

    SequentialAnimation {
        id: raysAnimation
        NumberAnimation { target: rays; property: "opacity"; from: 0; to: 1; duration: 300 }
        PauseAnimation { duration: 3200 }
        NumberAnimation { target: rays; property: "opacity"; to: 0.35; duration: 1600 }
    }
    function play() { raysAnimation.restart() }
    function clear() { raysAnimation.stop(); rays.opacity = 0 }
}
