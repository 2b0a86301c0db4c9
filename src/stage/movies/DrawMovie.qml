import QtQuick
import Orvanta.Stage

// The draw screen's movie: the template page scaled to the window, the running names in the draw-list
// box, the winner reveal, the operator's button bar and the winner playback.
Item {
    id: movie
    width: 1024
    height: 768
    property bool userPicturesReported: false
    // The draw's protocol state on the host side (button set, waiting for stop, stop reported, the
    // actions offered): the bar binds to it and the stop is reported only when it agrees.
    readonly property DrawProtocol protocol: drawProtocol
    property bool batchUnsaved: false      // the batch on screen is not recorded
    // Where the pointer is over the window (set by the host from the window's own mouse events, which
    // arrive whatever item is under the pointer); -1 while it is away.
    property real pointerX: -1
    property real pointerY: -1

    // Where the page is scaled evenly, the margins beside it take the page's background colour and
    // picture: the outermost strip of the picture stretched across each margin, a little darker.
    Rectangle {
        anchors.fill: parent
        color: page.bgColor
    }
    Item {
        id: margins
        objectName: "pageMargins"
        anchors.fill: parent
        readonly property bool sideways: page.x > 0.5
        readonly property bool above: page.y > 0.5
        readonly property real pictureW: page.bgNaturalWidth
        readonly property real pictureH: page.bgNaturalHeight
        readonly property bool still: page.bgKind === "still" && pictureW > 0 && pictureH > 0
        visible: sideways || above
        Repeater {
            model: margins.visible && margins.still ? [0, 1] : []
            Image {
                readonly property real strip: 4
                x: !margins.sideways ? 0 : modelData === 0 ? 0 : page.x + page.pageWidth * page.scaleX
                y: margins.sideways ? 0 : modelData === 0 ? 0 : page.y + page.pageHeight * page.scaleY
                width: margins.sideways ? page.x : movie.width
                height: margins.sideways ? movie.height : page.y
                source: page.bgSource
                sourceClipRect: margins.sideways
                    ? Qt.rect(modelData === 0 ? 0 : margins.pictureW - strip, 0, strip, margins.pictureH)
                    : Qt.rect(0, modelData === 0 ? 0 : margins.pictureH - strip, margins.pictureW, strip)
                fillMode: Image.Stretch
                smooth: true
                cache: false
            }
        }
        Rectangle {
            anchors.fill: parent
            color: "#000000"
            opacity: 0.25
        }
    }
    // The winner playback dims the whole window, the margins beside an evenly scaled page too.
    Rectangle {
        objectName: "marginDim"
        anchors.fill: parent
        color: "#000000"
        opacity: playback.opacity * 0.55
        visible: opacity > 0
    }
    Page {
        id: page
        // Centred in the window; a page scaled to fill the window sits at 0,0.
        x: Math.max(0, (movie.width - pageWidth * scaleX) / 2)
        y: Math.max(0, (movie.height - pageHeight * scaleY) / 2)
    }

    // The draw-list box in page coordinates (a centred area when the template has none).
    readonly property var drawBox: {
        var b = page.elements["ssm_Tovras"]
        void page.pageWidth
        void boxWatch.revision
        if (b && b.d)
            return Qt.rect(b.d.x || 0, b.d.y || 0, Math.max(1, b.d.width || 0), Math.max(1, b.d.height || 0))
        return Qt.rect(page.pageWidth * 0.2, page.pageHeight * 0.28, page.pageWidth * 0.6, page.pageHeight * 0.5)
    }
    QtObject { id: boxWatch; property int revision: 0 }

    DrawBlocks {
        id: blocks
        objectName: "drawBlocks"
        parent: page.elementLayer
        z: 10000
        box: movie.drawBox
        screenHeight: movie.height
        pageScale: page.scaleY
        onLaidOut: stageHost.raise("blocksetok", "ok")
        onLandingBegan: movie.playReveal()
        onLandingFinished: movie.reportStop()
    }
    RevealRays {
        id: rays
        parent: page.elementLayer
        z: 9999
        center: Qt.point(movie.drawBox.x + movie.drawBox.width / 2, movie.drawBox.y + movie.drawBox.height / 2)
        unit: page.pageWidth / 1920
    }
    WinnerPlayback {
        id: playback
        objectName: "winnerPlayback"
        parent: page.elementLayer
        z: 20000
        anchors.fill: parent
        onMore: stageHost.raise("callLoadPlay", "")
    }
    RevealEffects {
        id: effects
        objectName: "revealEffects"
        anchors.fill: parent
        readonly property point topLeft: Qt.point(page.x + page.scaleX * movie.drawBox.x, page.y + page.scaleY * movie.drawBox.y)
        boxCenter: Qt.point(topLeft.x + page.scaleX * movie.drawBox.width / 2, topLeft.y + page.scaleY * movie.drawBox.height / 2)
        boxTop: topLeft.y + page.scaleY * blocks.gridTop
        roomTop: movie.bannerRoomTop(page.x, page.y, page.scaleY, movie.drawBox, titleWatch.revision)
        boxWidth: page.scaleX * movie.drawBox.width
        unit: Math.max(0.35, Math.min(page.scaleX, page.scaleY) * page.pageWidth / 1920)
    }
    // A batch the host could not record stays on screen marked so.
    Rectangle {
        id: unsavedMark
        objectName: "unsavedMark"
        visible: movie.batchUnsaved
        // On the box's top-left corner, clear of the banner centred above the box.
        x: effects.topLeft.x + 20 * effects.unit
        y: Math.max(8, effects.topLeft.y - height / 2)
        width: unsavedText.implicitWidth + 40 * effects.unit
        height: unsavedText.implicitHeight + 16 * effects.unit
        radius: height / 2
        color: "#E6B00020"
        border.color: "#FFE6A6"
        border.width: 2
        Text {
            id: unsavedText
            anchors.centerIn: parent
            text: "本轮结果未保存"
            color: "#FFFFFF"
            font.family: "黑体"
            font.bold: true
            font.pixelSize: 34 * effects.unit
        }
    }
    ControlBar {
        id: controls
        objectName: "controlBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        set: movie.protocol.buttonSet
        enabledActions: movie.protocol.enabledActions
        available: !movie.protocol.consoleOpen
        pointerX: movie.pointerX
        pointerY: movie.pointerY
        onPressed: function(command) { movie.buttonPressed(command) }
    }

    function elementNamed(name) { return page.elementNamed(name) }

    // The top of the room the banner may rest in, in window coordinates: below the page's titles that
    // stand above the draw-list box, so "恭喜中奖" never covers the subtitle.
    QtObject { id: titleWatch; property int revision: 0 }
    function bannerRoomTop(pageX, pageY, scaleY, box, revision) {
        var top = pageY
        var names = ["txt_zbt", "txt_fbt"]
        for (var i = 0; i < names.length; ++i) {
            var e = page.elementNamed(names[i])
            if (!e || !e.visible)
                continue
            var bottom = e.y + e.height
            if (bottom <= box.y + box.height * 0.25)
                top = Math.max(top, pageY + scaleY * bottom)
        }
        return top
    }

    function reportUserPictures() {
        if (!userPicturesReported) {
            userPicturesReported = true
            stageHost.raise("loaduserok", "ok")
        }
    }
    Connections {
        target: stageHost
        function onPicturesPreloaded(count) { movie.reportUserPictures() }
    }

    function playReveal() {
        effects.play()
        rays.play()
    }
    function clearReveal() {
        effects.clear()
        rays.clear()
    }
    // The result is on screen: the host records it, once per Start (the protocol says which report is
    // the first).
    function reportStop() {
        if (protocol.claimStopReport())
            stageHost.raise("stoplucksub", "")
    }
    function endPlayback() {
        stageHost.raise("luckplaystop", "")
    }
    function buttonPressed(command) {
        if (command === "playEnd") {
            playback.close()
            endPlayback()
            return
        }
        if (command === "scroll") {
            playback.paused = !playback.paused
            controls.playbackPaused = playback.paused
            return
        }
        stageHost.raise("btnclick", command)
    }

    // The protocol has already followed "changBtn" (its state moves before the movie hears of it); the
    // movie does what the new set shows.
    function changeButtons(set) {
        switch (set) {
        case "start":
            clearReveal()
            break
        case "stop":
            if (!blocks.stop())
                reportStop()
            break
        case "clear":
            blocks.hide()
            clearReveal()
            break
        case "luckplay":
            controls.playbackPaused = false
            break
        default:
            if (playback.open)
                playback.close()
        }
    }

    function receive(name, data) {
        if (name === "vbAddJpBox")
            Qt.callLater(function() { boxWatch.revision += 1 })
        if (name === "ClsPage")
            Qt.callLater(function() { boxWatch.revision += 1 })
        if (name === "vbAddTxt")
            Qt.callLater(function() { titleWatch.revision += 1 })
        if (page.handle(name, data))
            return
        switch (name) {
        case "gotoPlay2":
            Qt.callLater(function() {
                stageHost.raise("asok", "")
                // Without a photo list the movie reports at once; with one, when the photos are in.
                Qt.callLater(function() { if (!photoListTimer.requested) movie.reportUserPictures() })
            })
            break
        case "loadAllUserPics":
            photoListTimer.requested = true
            stageHost.preloadPictures(data.photos || [])
            break
        case "setAsBgColor":
            break
        case "vbndluck":
            blocks.setResult(data)
            break
        case "vbPushLst":
            blocks.push(data.entries || [])
            break
        case "vbLoadBlock":
            blocks.load(data)
            break
        case "vbShowBlock":
            if (data.value === "false") {
                // A result already stopped on is still reported before the blocks go.
                if (protocol.awaitingStop && protocol.buttonSet === "stop")
                    reportStop()
                blocks.hide()
                clearReveal()
            }
            break
        case "changBtn":
            changeButtons(data.value)
            break
        case "vbUnsaved":
            batchUnsaved = data.value === "yes"
            break
        case "vbCallAsStop":
            if (data.value === "yes") controls.press("btnStop")
            break
        case "vbCallAsClear":
            if (data.value === "yes") controls.press("btnClear")
            break
        case "vbCallPlay":
            if (data.value === "no") {
                playback.close()
                endPlayback()
            } else {
                controls.press("btnPlayLuck")
            }
            break
        case "vbCallMusic":
            controls.press(data.value === "yes" ? "btnSoundOn" : "btnSoundOff")
            break
        case "vbCallScreen":
            controls.press(data.value === "yes" ? "btnScreenF" : "btnScreenN")
            break
        case "vbLuckPlay":
            clearReveal()
            blocks.hide()
            playback.begin(data)
            break
        case "vbLuckPlay1":
            playback.append(data)
            break
        case "vbStartScroll":
            if (playback.awaiting) {
                playback.endOfPrizes()
            } else {
                playback.paused = !data.on
                controls.playbackPaused = playback.paused
            }
            break
        }
    }
    QtObject { id: photoListTimer; property bool requested: false }

    Component.onCompleted: Qt.callLater(function() { stageHost.raise("loadok", "") })
}
