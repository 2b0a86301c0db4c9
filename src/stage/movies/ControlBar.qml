import QtQuick

// The operator's buttons in a slim bar along the bottom of the window. The set follows "changBtn";
// the bar slides away when the mouse rests and comes back when it moves. press() animates a button
// and then reports it, for clicks and for the hotkeys of the host alike.
Item {
    id: bar
    property string set: "defulte"
    property bool muted: false
    property bool windowed: false
    property bool playbackPaused: false
    property bool shown: true
    property real unit: Math.max(0.6, Math.min(1.4, Math.min(width / 1920, (parent ? parent.height : 1080) / 1080) * 0.86))

    signal pressed(string command)

    height: 78 * unit
    readonly property var sets: ({
        "defulte": [
            { c: "btnPre", t: "上一奖项" }, { c: "btnNext", t: "下一奖项" },
            { c: "btnStart", t: "开始抽奖", primary: true },
            { c: "btnCancel", t: "撤消中奖" }, { c: "btnGiveUp", t: "弃奖" }, { c: "btnAdd", t: "补奖" },
            { c: "btnPlayLuck", t: "中奖播放" }, { c: "btnLstOut", t: "导出名单" }, { c: "btnLstPrt", t: "打印名单" },
            { c: "sound" }, { c: "screen" }, { c: "btnExit", t: "退出" }
        ],
        "start": [ { c: "btnStop", t: "停 止", primary: true }, { c: "btnClear", t: "取消滚动" } ],
        "stop": [],
        "luckplay": [ { c: "scroll" }, { c: "playEnd", t: "结束播放", primary: true }, { c: "sound" }, { c: "screen" } ]
    })
    readonly property var buttons: sets[set] || sets["defulte"]

    function labelOf(b) {
        if (b.c === "sound") return muted ? "开启声音" : "静音"
        if (b.c === "screen") return windowed ? "全屏" : "窗口"
        if (b.c === "scroll") return playbackPaused ? "继续滚动" : "暂停滚动"
        return b.t
    }
    function commandOf(b) {
        if (b.c === "sound") return muted ? "btnSoundOff" : "btnSoundOn"
        if (b.c === "screen") return windowed ? "btnScreenF" : "btnScreenN"
        return b.c
    }

    // Slides out of view when hidden; a thin gold line stays as a hint.
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 3 * bar.unit
        color: "#D4A017"
        opacity: bar.shown ? 0 : 0.55
        Behavior on opacity { NumberAnimation { duration: 300 } }
    }
    Item {
        id: panel
        width: row.width + 36 * bar.unit
        height: bar.height - 12 * bar.unit
        anchors.horizontalCenter: parent.horizontalCenter
        y: bar.shown && bar.buttons.length > 0 ? 6 * bar.unit : bar.height + 8
        Behavior on y { NumberAnimation { duration: 260; easing.type: Easing.OutCubic } }
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: "#C0120306"
            border.color: "#99D4A017"
            border.width: Math.max(1, 1.5 * bar.unit)
        }
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8 * bar.unit
            Repeater {
                id: repeater
                model: bar.buttons
                Item {
                    id: button
                    property var b: modelData
                    property string command: bar.commandOf(b)
                    objectName: "button_" + b.c
                    width: caption.implicitWidth + (b.primary ? 56 : 30) * bar.unit
                    height: panel.height - 14 * bar.unit
                    anchors.verticalCenter: parent.verticalCenter
                    Rectangle {
                        id: face
                        anchors.fill: parent
                        radius: height / 2
                        border.width: Math.max(1, 1.5 * bar.unit)
                        border.color: button.b.primary ? "#FFF2B3" : "#80FFD36B"
                        gradient: Gradient {
                            GradientStop { position: 0; color: button.b.primary ? "#FFE48A" : (hover.containsMouse ? "#7A1B1F" : "#4A0D10") }
                            GradientStop { position: 1; color: button.b.primary ? "#E0A526" : (hover.containsMouse ? "#5A0E12" : "#2E0709") }
                        }
                    }
                    Text {
                        id: caption
                        anchors.centerIn: parent
                        text: bar.labelOf(button.b)
                        color: button.b.primary ? "#7A0A10" : "#FFE6A6"
                        font.family: "黑体"
                        font.bold: true
                        font.pixelSize: (button.b.primary ? 26 : 19) * bar.unit
                    }
                    MouseArea {
                        id: hover
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onPressed: button.y = 2
                        onReleased: button.y = 0
                        onClicked: bar.press(button.command)
                    }
                    SequentialAnimation {
                        id: pressAnimation
                        NumberAnimation { target: button; property: "scale"; to: 0.86; duration: 80 }
                        NumberAnimation { target: button; property: "scale"; to: 1; duration: 140; easing.type: Easing.OutBack }
                    }
                    function animate() { pressAnimation.restart() }
                }
            }
        }
    }

    function buttonFor(command) {
        for (var i = 0; i < repeater.count; ++i) {
            var item = repeater.itemAt(i)
            if (item && item.command === command)
                return item
        }
        return null
    }
    // Animates the button of the command when it is in the set, then reports the command.
    function press(command) {
        var item = buttonFor(command)
        if (item)
            item.animate()
        if (command === "btnSoundOn") muted = true
        else if (command === "btnSoundOff") muted = false
        else if (command === "btnScreenN") windowed = true
        else if (command === "btnScreenF") windowed = false
        reveal()
        pending.commands = pending.commands.concat([command])
        if (!pending.running)
            pending.start()
    }
    Timer {
        id: pending
        property var commands: []
        interval: 120
        onTriggered: {
            var list = commands
            commands = []
            for (var i = 0; i < list.length; ++i)
                bar.pressed(list[i])
        }
    }

    // Shows the bar and lets it slide away after a rest of the mouse.
    function reveal() {
        shown = true
        restTimer.restart()
    }
    Timer {
        id: restTimer
        interval: 6000
        running: true
        onTriggered: bar.shown = false
    }
}
