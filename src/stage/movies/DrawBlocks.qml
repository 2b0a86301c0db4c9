import QtQuick

// The running names inside the draw-list box: a grid of equal blocks laid out once per Start so the
// longest name fits, names switched by one timer, and the landing on the result after Stop. The result
// is kept out of every item until the landing: no text, image or property of an item holds it before.
Item {
    id: root
    property rect box: Qt.rect(0, 0, 0, 0)     // draw-list box in page coordinates
    property int luckDelay: 5
    property var style: ({})
    property int count: 0
    property var cells: []                     // [x, y] of each block
    property real blockW: 0
    property real blockH: 0
    property real blockScale: 1
    property real blockFontPx: 26
    property real blockPhotoW: 160
    property real blockPhotoH: 200
    property real blockPad: 2
    property real blockMinFontPx: 8            // the legible floor of a name, in page units
    property real gridTop: 0                   // top of the first row, in box coordinates
    // The window's height and the page's scale: names are kept legible on the screen, not on the page.
    property real screenHeight: 1080
    property real pageScale: 1
    // idle, scrolling, slowing, landing, shown
    property string phase: "idle"
    readonly property bool scrolling: phase === "scrolling" || phase === "slowing"
    readonly property int switchInterval: 50 + Math.max(0, Math.min(20, luckDelay)) * 15
    property int switches: 0
    // A batch larger than a screen shows legibly lands as pages of at most pageSize blocks that turn by
    // themselves once the first page has landed.
    readonly property int pageSize: 200
    readonly property int pageInterval: 6000
    property int total: 0                      // winners of the batch laid out
    property int pages: 1
    property int pageIndex: 0

    // Not rendered until the landing. The entries stay with the host (stageHost.resultEntries) until then.
    property var _pool: []
    property var _result: []
    property int _resultCount: 0
    property bool _resultKnown: false
    property int _slowStep: 0
    property int _landed: 0
    property bool _reported: false

    signal laidOut()
    signal landingBegan()
    signal landingFinished()

    x: box.x
    y: box.y
    width: box.width
    height: box.height
    visible: phase !== "idle"

    TextMetrics { id: metrics }

    // Which page of a large batch is shown, under the blocks.
    Text {
        id: pageLabel
        objectName: "blockPages"
        visible: root.pages > 1 && (root.phase === "landing" || root.phase === "shown")
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.height - height - 4
        text: "第 " + (root.pageIndex + 1) + " / " + root.pages + " 页 · 本批共 " + root.total + " 位中奖者"
        textFormat: Text.PlainText
        color: "#FFE27A"
        font.family: "黑体"
        font.bold: true
        font.pixelSize: Math.max(14, Math.min(40, root.height * 0.045))
        style: Text.Outline
        styleColor: "#99000000"
    }

    Repeater {
        id: repeater
        model: root.count
        DrawBlock {
            st: root.style
            s: root.blockScale
            fontPx: root.blockFontPx
            photoW: root.blockPhotoW
            photoH: root.blockPhotoH
            pad: root.blockPad
            minFontPx: root.blockMinFontPx
            width: root.blockW
            height: root.blockH
            x: root.cells[index] ? root.cells[index][0] : 0
            y: root.cells[index] ? root.cells[index][1] : 0
        }
    }

    // The natural size of one block for the sample name, before scaling; textW is the sample's width.
    function naturalSize(st, sample) {
        var f = st.font || {}
        var size = Math.max(8, f.size || 26)
        metrics.font.family = f.family || "黑体"
        metrics.font.pixelSize = size
        metrics.font.bold = !!f.bold
        metrics.font.italic = !!f.italic
        metrics.text = sample && sample.length > 0 ? sample : "演示文字"
        var textW = metrics.advanceWidth + size * 0.5
        var textH = size * 1.3
        var pad = Math.max(2, st.padding || 0)
        if (st.luckType === 1)
            return { w: st.photoW + 2 * pad, h: st.photoH + 2 * pad, textW: textW, size: size }
        if (st.luckType === 2)
            return { w: Math.max(st.photoW, textW) + 2 * pad, h: st.photoH + textH + 3 * pad, textW: textW, size: size }
        return { w: textW + 2 * pad, h: textH + 2 * pad, textW: textW, size: size }
    }

    // The smallest legible name on the screen, as a share of its height: 3 % up to 40 blocks, 2 % from 100
    // blocks on, in between in proportion. In page units.
    function legibleFloor(n) {
        var share = n <= 40 ? 0.03 : n >= 100 ? 0.02 : 0.03 - 0.01 * (n - 40) / 60
        return share * Math.max(1, screenHeight) / Math.max(0.01, pageScale)
    }

    // Photo and name in a cell: the name as large as the cell's width and a third of its height allow, never
    // below the floor; the photo in the rest with its proportions (the photo gives way, not the name).
    function photoCell(st, natural, cellW, cellH, maxScale, floorPx) {
        var pad = Math.max(2, Math.min(st.padding || 0, cellW * 0.06, cellH * 0.05))
        var fontPx = Math.min(natural.size * maxScale, (cellW - 2 * pad) * natural.size / natural.textW,
                              cellH * 0.3 / 1.3)
        fontPx = Math.max(fontPx, floorPx)
        var photoH = Math.min(cellH - fontPx * 1.3 - 3 * pad, (cellW - 2 * pad) * st.photoH / st.photoW)
        return { pad: pad, fontPx: Math.max(6, fontPx), photoW: Math.max(1, photoH * st.photoW / st.photoH),
                 photoH: Math.max(1, photoH) }
    }

    // The best grid of n blocks in the room: columns, rows, block size and, for photo cells, the cell's parts.
    // legible: a typical name fits one line at the floor (and a photo cell keeps a photo worth showing).
    function bestGrid(st, natural, n, availW, availH, maxScale, floorPx) {
        var best = null
        for (var cols = 1; cols <= Math.max(1, n); ++cols) {
            var rows = Math.ceil(n / cols)
            var cellW = (availW - (cols - 1) * st.dotX) / cols
            var cellH = (availH - (rows - 1) * st.dotY) / rows
            if (cellW <= 0 || cellH <= 0)
                continue
            var s = Math.min(cellW / natural.w, cellH / natural.h, maxScale)
            var cw = Math.min(cellW, natural.w * s * 1.6)
            var ch = Math.min(cellH, natural.h * maxScale)
            // The padding as the block gets it at the floor's size.
            var pad = Math.max(2, (st.padding || 0) * Math.min(maxScale, floorPx / natural.size))
            var oneLine = natural.textW * floorPx / natural.size
            var legible
            var score = s
            var cell = null
            if (st.luckType === 2) {
                // A photo cell is as wide as a typical name at the floor needs.
                cw = Math.max(cw, Math.min(cellW, oneLine + 2 * pad + 1))
                cell = photoCell(st, natural, cw, ch, maxScale, floorPx)
                score = cell.fontPx * cell.photoH
                legible = oneLine <= cw - 2 * cell.pad + 0.5 && cell.photoH >= floorPx * 0.75
            } else if (st.luckType === 1) {
                legible = true
            } else {
                // Text blocks: one line at the floor must fit the cell's height, a typical name its width.
                legible = floorPx * 1.3 + 2 * pad <= cellH + 0.5 && oneLine + 2 * pad <= cellW + 0.5
            }
            if (!best || (legible && !best.legible) || (legible === best.legible && score > best.score + 1e-6))
                best = { score: score, s: s, cols: cols, rows: rows, w: cw, h: ch, cellW: cellW, cellH: cellH,
                         cell: cell, legible: legible }
        }
        return best
    }

    // Columns and cells that fill the box, with blocks as large as it allows; few blocks stay within a
    // sane multiple of their natural size. Names are sized for the sample; a longer name shrinks alone.
    function load(data) {
        reset()
        var st = {
            luckType: data.luckType || 0, round: !!data.round, bgColor: data.bgColor, bgAlpha: data.bgAlpha,
            dotX: Math.max(0, data.dotX || 0), dotY: Math.max(0, data.dotY || 0), padding: Math.max(0, data.padding || 0),
            font: data.font || {},
            photoW: Math.max(16, data.maxImgWidth || 160), photoH: Math.max(16, data.maxImgHeight || 200)
        }
        // Blocks for the winners actually chosen (a batch may find fewer than its size), a page at most: as
        // many as keep the names legible, the pages then made even.
        var announced = Math.max(0, data.count || 0)
        total = _resultKnown ? Math.min(announced, _resultCount) : announced
        _resultKnown = false
        var natural = naturalSize(st, data.sample)
        var maxScale = st.luckType === 0 ? 3.2 : 2.2
        var margin = Math.max(10, Math.min(box.width, box.height) * 0.035)
        var availW = Math.max(1, box.width - 2 * margin)
        var n = Math.min(total, pageSize)
        var best = null
        var floorPx = 0
        for (;;) {
            pages = n > 0 ? Math.ceil(total / n) : 1
            n = pages > 1 ? Math.ceil(total / pages) : n
            var availH = Math.max(1, box.height - 2 * margin - (pages > 1 ? pageLabel.font.pixelSize * 1.4 : 0))
            floorPx = legibleFloor(n)
            best = bestGrid(st, natural, n, availW, availH, maxScale, floorPx)
            if (!(best && best.legible) && (st.dotX > 4 || st.dotY > 4)) {
                // Closer blocks before fewer: the template's spacing gives way to legible names.
                var close = Object.assign({}, st, { dotX: Math.min(st.dotX, 4), dotY: Math.min(st.dotY, 4) })
                var closer = bestGrid(close, natural, n, availW, availH, maxScale, floorPx)
                if (closer && closer.legible) {
                    st = close
                    best = closer
                }
            }
            if (n <= 1 || (best && best.legible))
                break
            n = Math.max(1, Math.min(n - 1, Math.floor(n * 0.9)))
        }
        pageIndex = 0
        if (!best)
            best = { s: 0.05, cols: 1, rows: 1, w: natural.w * 0.05, h: natural.h * 0.05, cellW: availW, cellH: availH,
                     cell: null }
        var scale = Math.max(0.05, best.s)
        // Names alone: as large as the sample allows, raised to the floor where the cell has the room (a
        // name wider than its block then wraps there).
        var textPad = Math.max(2, (st.padding || 0) * scale)
        var textFontPx = Math.max(8, natural.size * scale)
        if (st.luckType === 0 && textFontPx < floorPx)
            textFontPx = Math.max(textFontPx, Math.min(floorPx, (best.cellH - 2 * textPad) / 1.3))
        // Photo and name cells fill the box; text and photo blocks keep their height and share the width.
        var bw = best.cell ? best.w
                           : Math.max(natural.w * scale, best.w,
                                      Math.min(best.cellW, natural.textW * textFontPx / natural.size + 2 * textPad))
        // Text blocks keep room for a second line at the floor where the cell has it, so a long name wraps
        // rather than being cut.
        var twoLines = 2 * Math.min(floorPx, textFontPx) * 1.45 + 2 * textPad
        var bh = best.cell ? best.h : Math.max(natural.h * scale,
                                               Math.min(best.cellH, Math.max(textFontPx * 1.3 + 2 * textPad, twoLines)))
        // A lone winner (the top prize) takes the box: a long name wraps there at the size a short one has.
        if (n === 1 && st.luckType === 0) {
            bw = Math.max(bw, availW * 0.92)
            bh = Math.min(availH, bh * 2)
        }
        blockMinFontPx = st.luckType === 1 ? 1 : Math.min(floorPx, best.cell ? best.cell.fontPx : textFontPx)
        if (best.cell) {
            blockFontPx = best.cell.fontPx
            blockPhotoW = best.cell.photoW
            blockPhotoH = best.cell.photoH
            blockPad = best.cell.pad
        } else {
            blockFontPx = textFontPx
            blockPhotoW = st.photoW * scale
            blockPhotoH = st.photoH * scale
            blockPad = Math.max(2, st.padding * scale)
        }
        var gridH = best.rows * bh + (best.rows - 1) * st.dotY
        var top = (box.height - (pages > 1 ? pageLabel.font.pixelSize * 1.4 : 0) - gridH) / 2
        var list = []
        for (var i = 0; i < n; ++i) {
            var row = Math.floor(i / best.cols)
            var inRow = row === best.rows - 1 ? n - row * best.cols : best.cols
            var rowW = inRow * bw + (inRow - 1) * st.dotX
            var col = i - row * best.cols
            list.push([Math.round((box.width - rowW) / 2 + col * (bw + st.dotX)), Math.round(top + row * (bh + st.dotY))])
        }
        style = st
        blockScale = scale
        blockW = Math.round(bw)
        blockH = Math.round(bh)
        gridTop = n > 0 ? Math.round(top) : box.height / 2
        cells = list
        count = n
        for (var k = 0; k < n; ++k) {
            var b = repeater.itemAt(k)
            if (b) { b.name = "•••"; b.photoId = "" }
        }
        phase = "scrolling"
        switchTimer.restart()
        laidOut()
    }

    // The host's answer to "vbndluck": how many winners the batch has (the names stay with the host).
    function setResult(info) {
        _resultCount = Math.max(0, (info && info.count) || 0)
        _resultKnown = true
        _result = []
    }
    function entriesOf(page) {
        return stageHost.resultEntries(page * count, count)
    }

    function push(entries) {
        if (!entries || entries.length === 0)
            return
        var pool = _pool.concat(entries)
        if (pool.length > 300)
            pool = pool.slice(pool.length - 300)
        _pool = pool
    }

    // Many blocks switch in slices on successive frames, so no single frame lays out every name.
    readonly property int slices: count > 30 ? 3 : 1
    property int _slice: 0

    function switchSlice() {
        switchNames(_slice, slices)
        _slice = (_slice + 1) % slices
    }

    // Switches the blocks first, first + every, ... (all of them by default).
    function switchNames(first, every) {
        var pool = _pool
        if (pool.length === 0)
            return
        first = first || 0
        every = every || 1
        ++switches
        var start = Math.floor(Math.random() * pool.length)
        var step = pool.length > count ? 1 + Math.floor(Math.random() * 3) : 1
        for (var i = first; i < count; i += every) {
            var b = repeater.itemAt(i)
            if (!b)
                continue
            var e = pool[(start + i * step) % pool.length]
            b.name = e.name
            b.photoId = String(e.id)
        }
    }

    Timer {
        id: switchTimer
        interval: Math.max(16, Math.round(root.switchInterval / root.slices))
        repeat: true
        onTriggered: root.switchSlice()
    }

    // Stop: the names slow down, then every block lands on its winner one after another.
    readonly property var slowSteps: [90, 130, 180, 240, 320, 420]
    function stop() {
        if (phase !== "scrolling")
            return false
        phase = "slowing"
        _slowStep = 0
        switchTimer.stop()
        slowTimer.interval = slowSteps[0]
        slowTimer.start()
        return true
    }
    Timer {
        id: slowTimer
        repeat: false
        onTriggered: {
            root.switchNames()
            root._slowStep += 1
            if (root._slowStep < root.slowSteps.length) {
                interval = root.slowSteps[root._slowStep]
                start()
            } else {
                root.beginLanding()
            }
        }
    }
    function beginLanding() {
        phase = "landing"
        _landed = 0
        _result = entriesOf(0)
        pageIndex = 0
        landingBegan()
        // One block per step up to 35 blocks; beyond, several per step, so that even a page of 200 lands
        // within about two and a half seconds.
        landTimer.perStep = Math.ceil(count / 60)
        landTimer.interval = Math.max(40, Math.min(160, 1400 / Math.max(1, count)))
        landDelay.start()
    }
    // The banner shows first; the blocks land while it settles.
    Timer {
        id: landDelay
        interval: 550
        onTriggered: landTimer.start()
    }
    Timer {
        id: landTimer
        repeat: true
        property int perStep: 1
        onTriggered: {
            if (root._landed >= root.count) {
                stop()
                finishTimer.start()
                return
            }
            for (var k = 0; k < perStep && root._landed < root.count; ++k) {
                var i = root._landed
                var b = repeater.itemAt(i)
                var e = root._result[i]
                if (b) {
                    if (e) b.land(e.name, String(e.id))
                    else { b.name = ""; b.photoId = ""; b.empty = true }
                }
                root._landed = i + 1
            }
        }
    }
    Timer {
        id: finishTimer
        interval: 450
        onTriggered: {
            root.phase = "shown"
            if (!root._reported) {
                root._reported = true
                root.landingFinished()
            }
            if (root.pages > 1)
                pageTimer.start()
        }
    }
    // The next page of a large batch: every block shows its winner of that page at once.
    function showPage(page) {
        pageIndex = ((page % pages) + pages) % pages
        _result = entriesOf(pageIndex)
        for (var i = 0; i < count; ++i) {
            var b = repeater.itemAt(i)
            if (!b)
                continue
            var e = _result[i]
            if (e) b.land(e.name, String(e.id))
            else { b.landed = false; b.name = ""; b.photoId = ""; b.empty = true }
        }
    }
    Timer {
        id: pageTimer
        objectName: "pageTimer"
        interval: root.pageInterval
        repeat: true
        onTriggered: root.showPage(root.pageIndex + 1)
    }

    function stopTimers() {
        switchTimer.stop(); slowTimer.stop(); landDelay.stop(); landTimer.stop(); finishTimer.stop(); pageTimer.stop()
    }
    function reset() {
        stopTimers()
        for (var i = 0; i < count; ++i) {
            var b = repeater.itemAt(i)
            if (b) b.reset()
        }
        _pool = []
        _reported = false
        phase = "idle"
    }
    // Clear or another prize: the blocks go away and nothing is reported.
    function hide() {
        reset()
        _result = []
    }
}
