import QtQuick

// The winner playback: a panel over the page in which the winners of every prize roll upwards, prize
// after prize. When the end of what it holds comes into view it asks for the next prize ("more").
// After the last prize the roll brings that prize into view and holds there until the operator ends it.
Item {
    id: root
    property var st: ({})
    property bool open: false
    property bool paused: false
    property bool noMorePrizes: false
    property bool awaiting: false
    property real offset: 0
    property real hold: 0                     // seconds still to wait before rolling on
    property var sections: []

    signal more()

    visible: opacity > 0
    opacity: open ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 350 } }

    readonly property real boxW: Math.max(200, st.boxWidth || width * 0.7)
    readonly property real boxH: Math.max(150, st.boxHeight || height * 0.6)
    readonly property int columns: Math.max(1, st.columns || 2)
    readonly property real pixelsPerSecond: 24 + Math.max(0, Math.min(20, st.speed === undefined ? 1 : st.speed)) * 9
    readonly property var tf: st.titleFont || ({})
    readonly property var nf: st.nameFont || ({})
    readonly property int photoMode: st.field5 || 0
    // Photos with rounded corners, as in the draw's blocks: the picture itself is cut round by the provider,
    // so no square corner or letterbox edge shows around it.
    readonly property string photoCorners: "?r=0.12"

    // The page dims behind the panel.
    Rectangle {
        anchors.fill: parent
        color: "#000000"
        opacity: 0.55
        MouseArea { anchors.fill: parent }
    }
    Item {
        id: panel
        width: root.boxW
        height: root.boxH
        anchors.centerIn: parent
        scale: root.open ? 1 : 0.9
        Behavior on scale { NumberAnimation { duration: 350; easing.type: Easing.OutCubic } }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -10
            radius: 22
            color: "#E6140406"
            border.color: "#D4A017"
            border.width: 3
        }
        Item {
            id: viewport
            anchors.fill: parent
            anchors.margins: 14
            clip: true
            Column {
                id: content
                width: viewport.width
                y: -root.offset
                opacity: 1 - finale.opacity
                spacing: 26
                Repeater {
                    id: sectionRepeater
                    model: root.sections
                    Column {
                        id: section
                        property var sec: modelData
                        width: content.width
                        spacing: Math.max(0, root.nf ? root.st.nameDotY || 0 : 0) + 6
                        // Title of the prize, with its running number.
                        Item {
                            width: parent.width
                            height: titleText.implicitHeight + 2 * Math.max(4, root.st.titlePadding || 0)
                            Rectangle {
                                anchors.fill: parent
                                radius: 10
                                color: root.st.titleBgColor || "#00FE00"
                                opacity: root.st.titleBgAlpha === undefined ? 0.8 : root.st.titleBgAlpha
                            }
                            Rectangle {
                                id: badge
                                x: 12
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.max(height, badgeText.implicitWidth + 20)
                                height: parent.height * 0.72
                                radius: height / 2
                                color: "#FFE27A"
                                Text {
                                    id: badgeText
                                    anchors.centerIn: parent
                                    text: "NO." + modelData.number
                                    color: "#8B0000"
                                    font.family: "黑体"
                                    font.bold: true
                                    font.pixelSize: parent.height * 0.5
                                }
                            }
                            Text {
                                id: titleText
                                anchors.verticalCenter: parent.verticalCenter
                                x: badge.x + badge.width + 12
                                width: parent.width - x - badge.width - 24
                                text: modelData.title
                                textFormat: Text.PlainText
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: 8
                                color: root.tf.color || "#FF0000"
                                opacity: root.tf.alpha === undefined ? 1 : root.tf.alpha
                                font.family: root.tf.family || "黑体"
                                font.pixelSize: Math.max(10, root.tf.size || 26)
                                font.bold: !!root.tf.bold
                                font.italic: !!root.tf.italic
                                font.underline: !!root.tf.underline
                                style: root.tf.shadow ? Text.Raised : Text.Normal
                                styleColor: "#80000000"
                                horizontalAlignment: root.tf.align === "left" ? Text.AlignLeft
                                                    : root.tf.align === "right" ? Text.AlignRight : Text.AlignHCenter
                            }
                        }
                        Text {
                            visible: modelData.names.length === 0
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: "暂无中奖名单"
                            color: "#C8B98A"
                            font.family: "黑体"
                            font.pixelSize: Math.max(12, (root.nf.size || 16) * 0.9)
                        }
                        Grid {
                            id: grid
                            columns: root.columns
                            columnSpacing: Math.max(0, root.st.nameDotX || 0) + 4
                            rowSpacing: Math.max(0, root.st.nameDotY || 0) + 4
                            readonly property real cellW: (parent.width - (columns - 1) * columnSpacing) / columns
                            Repeater {
                                model: section.sec.names.length
                                Item {
                                    width: grid.cellW
                                    height: cellColumn.implicitHeight + 2 * cellPad
                                    readonly property real cellPad: Math.max(4, root.st.namePadding || 0)
                                    Rectangle {
                                        anchors.fill: parent
                                        radius: 8
                                        color: root.st.nameBgColor || "#FFFFFF"
                                        opacity: root.st.nameBgAlpha === undefined ? 0.5 : root.st.nameBgAlpha
                                    }
                                    Column {
                                        id: cellColumn
                                        anchors.centerIn: parent
                                        width: parent.width - 2 * parent.cellPad
                                        spacing: 4
                                        Image {
                                            id: photo
                                            visible: root.photoMode > 0
                                            anchors.horizontalCenter: parent.horizontalCenter
                                            width: Math.min(parent.width, root.st.maxImgWidth || 160)
                                            height: visible ? Math.min(root.st.maxImgHeight || 200, width * 1.25) : 0
                                            fillMode: Image.PreserveAspectFit
                                            sourceSize.width: 320
                                            sourceSize.height: 400
                                            objectName: "playbackPhoto"
                                            source: root.photoMode > 0 ? "image://userpics/" + section.sec.ids[index] + root.photoCorners : ""
                                            readonly property bool missing: status !== Image.Ready || implicitWidth <= 1
                                            // A winner without a photo shows the first character, as the blocks do.
                                            Rectangle {
                                                objectName: "initialDisc"
                                                anchors.centerIn: parent
                                                visible: photo.visible && photo.missing
                                                width: Math.min(parent.width, parent.height) * 0.8
                                                height: width
                                                radius: width / 2
                                                color: Qt.darker(root.st.nameBgColor || "#888888", 1.25)
                                                border.color: root.nf.color || "#FFFFFF"
                                                border.width: 2
                                                Text {
                                                    anchors.centerIn: parent
                                                    text: section.sec.names[index] ? section.sec.names[index].charAt(0) : ""
                                                    color: root.nf.color || "#FFFFFF"
                                                    font.family: root.nf.family || "黑体"
                                                    font.pixelSize: parent.width * 0.5
                                                    font.bold: true
                                                }
                                            }
                                        }
                                        // A long name shrinks to the cell's width instead of being cut.
                                        Text {
                                            objectName: "playbackName"
                                            visible: root.photoMode !== 1
                                            width: parent.width
                                            height: visible ? Math.max(10, root.nf.size || 16) * 1.3 : 0
                                            verticalAlignment: Text.AlignVCenter
                                            text: section.sec.names[index]
                                            textFormat: Text.PlainText
                                            fontSizeMode: Text.HorizontalFit
                                            minimumPixelSize: 6
                                            color: root.nf.color || "#FF0000"
                                            opacity: root.nf.alpha === undefined ? 1 : root.nf.alpha
                                            font.family: root.nf.family || "黑体"
                                            font.pixelSize: Math.max(10, root.nf.size || 16)
                                            font.bold: !!root.nf.bold
                                            font.italic: !!root.nf.italic
                                            font.underline: !!root.nf.underline
                                            style: root.nf.shadow ? Text.Raised : Text.Normal
                                            styleColor: "#80000000"
                                            horizontalAlignment: root.nf.align === "left" ? Text.AlignLeft
                                                                : root.nf.align === "right" ? Text.AlignRight : Text.AlignHCenter
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
        // The end of the playback: the last prize alone, its title and every name in view, the names as
        // large as the panel allows (when they can be read at all; otherwise the roll rests on its title).
        Item {
            id: finale
            objectName: "playbackFinale"
            anchors.fill: viewport
            readonly property var sec: root.sections.length > 0 ? root.sections[root.sections.length - 1] : null
            readonly property int count: sec ? sec.names.length : 0
            readonly property real titleH: Math.max(48, Math.min(140, height * 0.16))
            readonly property real gap: Math.max(8, Math.min(18, height * 0.02))
            readonly property var layout: root.finaleLayout(count, width, height - titleH - gap, sec ? sec.names : [], gap)
            readonly property bool fits: count === 0 || layout.font >= 14
            opacity: root.holding && fits ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 500 } }
            Item {
                width: parent.width
                height: finale.titleH
                Rectangle {
                    anchors.fill: parent
                    radius: 12
                    color: root.st.titleBgColor || "#00FE00"
                    opacity: root.st.titleBgAlpha === undefined ? 0.8 : root.st.titleBgAlpha
                }
                Text {
                    objectName: "finaleTitle"
                    anchors.fill: parent
                    anchors.margins: 8
                    text: finale.sec ? finale.sec.title : ""
                    textFormat: Text.PlainText
                    fontSizeMode: Text.Fit
                    minimumPixelSize: 10
                    verticalAlignment: Text.AlignVCenter
                    horizontalAlignment: Text.AlignHCenter
                    color: root.tf.color || "#FF0000"
                    font.family: root.tf.family || "黑体"
                    font.pixelSize: Math.max(12, Math.min(parent.height * 0.62, (root.tf.size || 26) * 2))
                    font.bold: !!root.tf.bold
                    style: root.tf.shadow ? Text.Raised : Text.Normal
                    styleColor: "#80000000"
                }
            }
            Text {
                visible: finale.count === 0
                y: finale.titleH + finale.gap
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "暂无中奖名单"
                color: "#C8B98A"
                font.family: "黑体"
                font.pixelSize: Math.max(16, (root.nf.size || 16) * 1.5)
            }
            Repeater {
                model: finale.opacity > 0 || root.holding ? finale.count : 0
                Item {
                    readonly property int row: Math.floor(index / finale.layout.cols)
                    readonly property int col: index % finale.layout.cols
                    readonly property int inRow: row === finale.layout.rows - 1 ? finale.count - row * finale.layout.cols : finale.layout.cols
                    x: (finale.width - inRow * finale.layout.cellW - (inRow - 1) * finale.gap) / 2 + col * (finale.layout.cellW + finale.gap)
                    y: finale.titleH + finale.gap + (finale.layout.areaH - finale.layout.gridH) / 2 + row * (finale.layout.cellH + finale.gap)
                    width: finale.layout.cellW
                    height: finale.layout.cellH
                    Rectangle {
                        anchors.fill: parent
                        radius: 10
                        color: root.st.nameBgColor || "#FFFFFF"
                        opacity: root.st.nameBgAlpha === undefined ? 0.5 : root.st.nameBgAlpha
                    }
                    Image {
                        id: finalePhoto
                        visible: root.photoMode > 0
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 6
                        width: parent.width - 12
                        height: root.photoMode === 1 ? parent.height - 12 : parent.height - 18 - finaleName.height
                        fillMode: Image.PreserveAspectFit
                        sourceSize.width: 320
                        sourceSize.height: 400
                        objectName: "finalePhoto"
                        source: root.photoMode > 0 && finale.sec ? "image://userpics/" + finale.sec.ids[index] + root.photoCorners : ""
                    }
                    Text {
                        id: finaleName
                        objectName: "finaleName"
                        visible: root.photoMode !== 1
                        x: 8
                        width: parent.width - 16
                        height: finale.layout.font * 1.45 * finale.layout.lines
                        y: root.photoMode === 2 ? parent.height - height - 6 : (parent.height - height) / 2
                        text: finale.sec ? finale.sec.names[index] : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                        maximumLineCount: finale.layout.lines
                        fontSizeMode: Text.Fit
                        minimumPixelSize: 8
                        verticalAlignment: Text.AlignVCenter
                        horizontalAlignment: Text.AlignHCenter
                        color: root.nf.color || "#FF0000"
                        font.family: root.nf.family || "黑体"
                        font.pixelSize: finale.layout.font
                        font.bold: !!root.nf.bold
                        font.italic: !!root.nf.italic
                        style: root.nf.shadow ? Text.Raised : Text.Normal
                        styleColor: "#80000000"
                    }
                }
            }
        }
        // Soft edges where the names come in and leave.
        Rectangle {
            anchors.left: viewport.left; anchors.right: viewport.right; anchors.top: viewport.top
            height: 28
            opacity: 1 - finale.opacity
            gradient: Gradient {
                GradientStop { position: 0; color: "#F0140406" }
                GradientStop { position: 1; color: "#00140406" }
            }
        }
        Rectangle {
            anchors.left: viewport.left; anchors.right: viewport.right; anchors.bottom: viewport.bottom
            height: 28
            opacity: 1 - finale.opacity
            gradient: Gradient {
                GradientStop { position: 0; color: "#00140406" }
                GradientStop { position: 1; color: "#F0140406" }
            }
        }
    }

    // Columns, cells and font of the finale: the largest names that let every name of the last prize
    // fit the area (a name may take two lines when that makes it larger).
    function finaleLayout(n, w, h, names, gap) {
        var widest = 1
        for (var k = 0; k < names.length; ++k) {
            var e = 0
            for (var c = 0; c < names[k].length; ++c)
                e += names[k].charCodeAt(c) > 0x2E80 ? 1 : 0.6
            widest = Math.max(widest, e)
        }
        var maxFont = Math.max(40, Math.min(150, (root.nf.size || 16) * 4))
        var best = { font: 0, cols: 1, rows: 1, cellW: w, cellH: h, lines: 1, areaH: h, gridH: h }
        if (n <= 0)
            return best
        for (var cols = 1; cols <= Math.min(n, 12); ++cols) {
            var rows = Math.ceil(n / cols)
            var cellW = (w - (cols - 1) * gap) / cols
            var cellH = (h - (rows - 1) * gap) / rows
            if (cellW <= 0 || cellH <= 0)
                continue
            var nameH = root.photoMode === 2 ? cellH * 0.24 : cellH - 12
            for (var lines = 1; lines <= 2; ++lines) {
                var font = Math.min(maxFont, (nameH) / (1.45 * lines), lines * (cellW - 16) / (widest * 1.08))
                if (root.photoMode === 1)
                    font = Math.min(maxFont, cellH / 4)
                if (font > best.font * 1.05)
                    best = { font: font, cols: cols, rows: rows, cellW: cellW, cellH: cellH, lines: lines }
            }
        }
        // Cells no taller than the names need (photo modes keep theirs).
        if (root.photoMode === 0)
            best.cellH = Math.min(best.cellH, best.font * 1.45 * best.lines + Math.max(16, best.font * 0.5))
        best.areaH = h
        best.gridH = best.rows * best.cellH + (best.rows - 1) * gap
        return best
    }

    function sectionOf(data) {
        var ids = []
        for (var i = 0; i < (data.ids || []).length; ++i)
            ids.push(String(data.ids[i]))
        return { title: data.title || "", number: data.number || 0, names: data.names || [], ids: ids }
    }
    // "vbLuckPlay": a new playback with its first prize.
    function begin(data) {
        st = data
        sections = [sectionOf(data)]
        offset = 0
        hold = 2.5
        paused = false
        noMorePrizes = false
        awaiting = false
        open = true
        lastRollClock = 0
        ticker.restart()
    }
    // "vbLuckPlay1": the next prize joins the roll.
    function append(data) {
        if (!open)
            return begin(data)
        if (content.height <= viewport.height)
            hold = 2.0
        sections = sections.concat([sectionOf(data)])
        awaiting = false
    }
    function endOfPrizes() {
        awaiting = false
        noMorePrizes = true
    }
    function close() {
        ticker.stop()
        open = false
        awaiting = false
    }

    // Where the roll rests after the last prize: that prize's title at the top, or the end of the
    // names at the bottom when the prize is shorter than the panel.
    function restingOffset() {
        var last = sectionRepeater.itemAt(sections.length - 1)
        var top = last ? last.y : 0
        return Math.max(0, Math.min(top, content.height - viewport.height))
    }
    readonly property bool holding: open && noMorePrizes && offset >= restingOffset() - 0.5

    // The roll: moves at the style's speed on every frame by the time since the last one (so a loaded
    // machine rolls no slower), and asks for more when its end shows. Its time is the animation clock's,
    // the one Qt's animations and Timers run on (a test drives it; FrameAnimation's frame time is the
    // wall clock's).
    property real rollClock: 0       // seconds since the roll began
    property real lastRollClock: 0
    NumberAnimation on rollClock {
        id: ticker
        running: false
        from: 0
        to: 86400
        duration: 86400000
    }
    onRollClockChanged: {
        const dt = rollClock - lastRollClock
        lastRollClock = rollClock
        if (dt > 0)
            root.step(Math.min(0.1, dt))
    }
    // One move of the roll by dt seconds.
    function step(dt) {
        if (root.paused || !root.open)
            return
        if (root.hold > 0) {
            root.hold -= dt
            return
        }
        if (root.noMorePrizes) {
            var rest = restingOffset()
            if (root.offset < rest)
                root.offset = Math.min(rest, root.offset + root.pixelsPerSecond * dt)
            return
        }
        if (content.height - root.offset <= viewport.height + 1) {
            if (!root.awaiting) {
                root.awaiting = true
                root.more()
            }
            // The newest prize may still fit: keep it in view a moment before rolling on.
            if (content.height <= viewport.height)
                return
        }
        // Never past the end of what is there: the next prize comes in below it.
        if (content.height > viewport.height)
            root.offset = Math.min(content.height - viewport.height, root.offset + root.pixelsPerSecond * dt)
    }
}
