import QtQuick

// The operator's buttons in a slim bar along the bottom of the window. Every action has one fixed place
// in every state, so a second click never lands on another action; "changBtn" only enables the actions
// of its state and dims the others. The bar shows only under the pointer: any movement of the pointer
// on the bar or in the bottom 80 pixels brings it up, and it stays while the pointer rests there (the
// operator waiting on 开始抽奖 for the host's cue); it slides away a moment after the pointer left. A
// press where the hidden bar was only brings it back. With the operator console open the bar never shows
// (the console has the buttons; the projector shows the audience only). press() animates a button and
// then reports it, for clicks and for the hotkeys of the host alike, without bringing the bar up. Which
// actions a state offers is the host's protocol's word (enabledActions), as on the operator console.
Item {
    id: bar
    property string set: "defulte"
    // The slots offered now; the other actions stay in place, disabled.
    property var enabledActions: []
    property bool muted: false
    property bool windowed: false
    property bool playbackPaused: false
    // False while the operator console runs the draw: the bar never shows on this window.
    property bool available: true
    // The pointer in the window (the parent's coordinates); -1 while it is away from the window.
    property real pointerX: -1
    property real pointerY: -1
    property bool shown: false
    readonly property bool hovered: barHover.hovered
    // The band the pointer brings the bar up in: the bar, and at least the bottom 80 pixels.
    readonly property real bandTop: (parent ? parent.height : height) - Math.max(80, height)
    readonly property bool pointerNear: isNear(pointerY)
    function isNear(y) { return available && y >= 0 && y >= bandTop }

    signal pressed(string command)

    visible: available
    HoverHandler { id: barHover }
    // Any movement in the band brings the bar up (read from the position itself: a handler may run before
    // the bindings that follow the same change).
    onPointerXChanged: if (isNear(pointerY)) reveal()
    onPointerYChanged: if (isNear(pointerY)) reveal()
    onPointerNearChanged: pointerNear ? reveal() : restTimer.restart()
    onAvailableChanged: if (!available) shown = false

    // Every action in its place; gap starts a new group.
    readonly property var slots: [
        { c: "btnPre", t: ["上一奖项"] }, { c: "btnNext", t: ["下一奖项"] },
        { c: "btnStart", t: ["开始抽奖"], primary: true, gap: true }, { c: "btnStop", t: ["停 止"], primary: true },
        { c: "btnClear", t: ["取消滚动"] },
        { c: "btnCancel", t: ["撤消中奖"], gap: true }, { c: "btnGiveUp", t: ["弃奖"] }, { c: "btnAdd", t: ["补奖"] },
        { c: "btnPlayLuck", t: ["中奖播放"], gap: true }, { c: "scroll", t: ["暂停滚动", "继续滚动"] },
        { c: "playEnd", t: ["结束播放"] },
        { c: "btnLstOut", t: ["导出名单"], gap: true }, { c: "btnLstPrt", t: ["打印名单"] },
        { c: "sound", t: ["静音", "开启声音"], gap: true }, { c: "screen", t: ["窗口", "全屏"] }, { c: "btnExit", t: ["退出"] }
    ]
    function isEnabled(slot) { return enabledActions.indexOf(slot) >= 0 }

    readonly property real textSize: 19
    readonly property real primaryTextSize: 26
    readonly property real spacingSize: 8
    readonly property real gapSize: 18
    // Width of a text in font heights: Chinese characters are square, a space or Latin letter narrower.
    function ems(text) {
        var n = 0
        for (var i = 0; i < text.length; ++i)
            n += text.charCodeAt(i) > 0x2E80 ? 1 : 0.55
        return n
    }
    function naturalWidth(s) {
        var widest = 0
        for (var i = 0; i < s.t.length; ++i)
            widest = Math.max(widest, ems(s.t[i]))
        return s.primary ? widest * primaryTextSize + 56 : widest * textSize + 30
    }
    readonly property real naturalRowWidth: {
        var w = 0
        for (var i = 0; i < slots.length; ++i)
            w += naturalWidth(slots[i]) + (i > 0 ? (slots[i].gap ? gapSize : spacingSize) : 0)
        return w + 36
    }
    // Large on a projector, and never wider than the window.
    property real unit: Math.min(Math.max(0.6, Math.min(1.4, Math.min(width / 1920, (parent ? parent.height : 1080) / 1080) * 0.86)),
                                 width * 0.98 / naturalRowWidth)

    height: 78 * unit

    function labelOf(c) {
        if (c === "sound") return muted ? "开启声音" : "静音"
        if (c === "screen") return windowed ? "全屏" : "窗口"
        if (c === "scroll") return playbackPaused ? "继续滚动" : "暂停滚动"
        for (var i = 0; i < slots.length; ++i)
            if (slots[i].c === c) return slots[i].t[0]
        return c
    }
    function commandOf(c) {
        if (c === "sound") return muted ? "btnSoundOff" : "btnSoundOn"
        if (c === "screen") return windowed ? "btnScreenF" : "btnScreenN"
        return c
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
        y: bar.shown ? 6 * bar.unit : bar.height + 8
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
            Repeater {
                id: repeater
                model: bar.slots
                Item {
                    id: slot
                    property var b: modelData
                    readonly property Item face: button
                    readonly property real leading: index === 0 ? 0 : (b.gap ? bar.gapSize : bar.spacingSize) * bar.unit
                    width: leading + button.width
                    height: panel.height - 14 * bar.unit
                    anchors.verticalCenter: parent.verticalCenter
                    // Separator between groups.
                    Rectangle {
                        visible: !!slot.b.gap
                        x: slot.leading / 2 - width / 2
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(1, 1.5 * bar.unit)
                        height: parent.height * 0.6
                        color: "#66D4A017"
                    }
                    Item {
                        id: button
                        readonly property var b: slot.b
                        readonly property string command: bar.commandOf(b.c)
                        readonly property string label: bar.labelOf(b.c)
                        readonly property bool primary: !!b.primary && enabled
                        objectName: "button_" + b.c
                        enabled: bar.isEnabled(b.c)
                        x: slot.leading
                        width: bar.naturalWidth(b) * bar.unit
                        height: parent.height
                        opacity: enabled ? 1 : 0.32
                        Behavior on opacity { NumberAnimation { duration: 180 } }

                        // Described by QuickAccessibleButtons, which reports the enabled state too.
                        readonly property bool accessibleButton: true
                        Accessible.role: Accessible.Button
                        Accessible.name: label
                        Accessible.onPressAction: if (enabled) bar.press(command)

                        Rectangle {
                            id: face
                            anchors.fill: parent
                            radius: height / 2
                            border.width: Math.max(1, 1.5 * bar.unit)
                            border.color: button.primary ? "#FFF2B3" : "#80FFD36B"
                            gradient: Gradient {
                                GradientStop { position: 0; color: button.primary ? "#FFE48A" : (hover.containsMouse ? "#7A1B1F" : "#4A0D10") }
                                GradientStop { position: 1; color: button.primary ? "#E0A526" : (hover.containsMouse ? "#5A0E12" : "#2E0709") }
                            }
                        }
                        Text {
                            id: caption
                            anchors.centerIn: parent
                            text: button.label
                            color: button.primary ? "#7A0A10" : "#FFE6A6"
                            font.family: "黑体"
                            font.bold: true
                            font.pixelSize: (button.b.primary ? bar.primaryTextSize : bar.textSize) * bar.unit
                        }
                        MouseArea {
                            id: hover
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: button.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                            onPressed: face.anchors.topMargin = 2
                            onReleased: face.anchors.topMargin = 0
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
    }

    function buttonFor(command) {
        for (var i = 0; i < repeater.count; ++i) {
            var slot = repeater.itemAt(i)
            if (slot && slot.face.command === command)
                return slot.face
        }
        return null
    }
    // Animates the button of the command, then reports the command.
    function press(command) {
        var item = buttonFor(command)
        if (item)
            item.animate()
        if (command === "btnSoundOn") muted = true
        else if (command === "btnSoundOff") muted = false
        else if (command === "btnScreenN") windowed = true
        else if (command === "btnScreenF") windowed = false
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

    // Where the bar was while it is away: a press there only brings it back; no action is carried out
    // on a button the operator could not see.
    MouseArea {
        id: hiddenCatcher
        objectName: "hiddenBarArea"
        anchors.fill: parent
        enabled: bar.available && (!bar.shown || pressed || panel.y > 6 * bar.unit + 1)
        z: 10
        onPressed: bar.reveal()
    }

    // Shows the bar; it stays while the pointer is near and slides away a moment after it left.
    function reveal() {
        if (!available)
            return
        shown = true
        restTimer.restart()
    }
    // The end of a rest: the bar leaves unless the pointer is near it.
    function restTick() {
        if (pointerNear || (available && hovered))
            restTimer.restart()
        else
            shown = false
    }
    Timer {
        id: restTimer
        interval: 1500
        onTriggered: bar.restTick()
    }
}
