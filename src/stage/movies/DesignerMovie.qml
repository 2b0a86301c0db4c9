import QtQuick

// The designer's page: shows the page at the chosen zoom; selects, moves and resizes elements and reports
// each change on release; on the style tabs it previews the draw block and the winner display.
Item {
    id: movie
    width: 1024
    height: 768
    property var selected: null
    property real zoom: 1
    // "page", "block" or "play": what the designer shows.
    property string mode: "page"
    readonly property bool resizable: selected !== null && !/^txt/.test(selected.objectName)
    readonly property int handleSize: 9

    Rectangle {
        anchors.fill: parent
        color: "#808080"
    }
    Item {
        id: content
        width: page.pageWidth
        height: page.pageHeight
        transform: Scale { xScale: movie.zoom; yScale: movie.zoom }

        Page {
            keepVariables: true
            id: page
            labelDrawBox: movie.mode === "page"
        }
        Rectangle {
            anchors.fill: parent
            color: "#000000"
            opacity: movie.mode === "page" ? 0 : 0.35
            visible: opacity > 0
        }
        DesignerBlockPreview {
            id: blockPreview
            objectName: "blockPreview"
            visible: movie.mode === "block"
            area: {
                var box = page.elementNamed("ssm_Tovras")
                return box ? Qt.rect(box.x, box.y, box.width, box.height)
                           : Qt.rect(page.pageWidth * 0.15, page.pageHeight * 0.3, page.pageWidth * 0.7, page.pageHeight * 0.45)
            }
        }
        DesignerPlayPreview {
            id: playPreview
            objectName: "playPreview"
            visible: movie.mode === "play"
            pageWidth: page.pageWidth
            pageHeight: page.pageHeight
        }
    }

    // Selection frame and handles, drawn at screen size above the zoomed page.
    Item {
        id: frame
        visible: movie.selected !== null && movie.mode === "page"
        x: movie.selected ? movie.selected.x * movie.zoom : 0
        y: movie.selected ? movie.selected.y * movie.zoom : 0
        width: movie.selected ? movie.selected.width * movie.zoom : 0
        height: movie.selected ? movie.selected.height * movie.zoom : 0
        z: 10
        Rectangle {
            anchors.fill: parent
            anchors.margins: -2
            color: "transparent"
            border.color: "#1E90FF"
            border.width: 2
        }
        Repeater {
            model: movie.resizable ? 8 : 0
            Rectangle {
                // 0 1 2 along the top, 3 right, 4 5 6 along the bottom, 7 left.
                readonly property real fx: [0, 0.5, 1, 1, 1, 0.5, 0, 0][index]
                readonly property real fy: [0, 0, 0, 0.5, 1, 1, 1, 0.5][index]
                x: fx * frame.width - width / 2
                y: fy * frame.height - height / 2
                width: movie.handleSize
                height: movie.handleSize
                color: "#FFFFFF"
                border.color: "#1E90FF"
                border.width: 1
            }
        }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        property point grabOffset
        property bool moved: false
        // Resizing: which edges follow the mouse (-1 left/top, 1 right/bottom, 0 none) and the start geometry.
        property int edgeX: 0
        property int edgeY: 0
        property rect startRect

        function handleAt(mx, my) {
            if (!movie.resizable)
                return null
            var r = Qt.rect(frame.x, frame.y, frame.width, frame.height)
            var fx = [0, 0.5, 1, 1, 1, 0.5, 0, 0], fy = [0, 0, 0, 0.5, 1, 1, 1, 0.5]
            for (var i = 0; i < 8; ++i) {
                var hx = r.x + fx[i] * r.width, hy = r.y + fy[i] * r.height
                if (Math.abs(mx - hx) <= movie.handleSize && Math.abs(my - hy) <= movie.handleSize)
                    return { x: fx[i] === 0 ? -1 : (fx[i] === 1 ? 1 : 0), y: fy[i] === 0 ? -1 : (fy[i] === 1 ? 1 : 0) }
            }
            return null
        }

        onPressed: function(m) {
            moved = false
            edgeX = 0
            edgeY = 0
            if (movie.mode !== "page")
                return
            var handle = handleAt(m.x, m.y)
            if (handle) {
                edgeX = handle.x
                edgeY = handle.y
                var s = movie.selected
                startRect = Qt.rect(s.x, s.y, s.width, s.height)
                grabOffset = Qt.point(m.x / movie.zoom, m.y / movie.zoom)
                return
            }
            var p = Qt.point(m.x / movie.zoom, m.y / movie.zoom)
            var item = movie.elementAt(p.x, p.y)
            if (item !== movie.selected)
                movie.select(item)
            if (item)
                grabOffset = Qt.point(p.x - item.x, p.y - item.y)
        }
        onPositionChanged: function(m) {
            var s = movie.selected
            if (!s || !pressed || movie.mode !== "page")
                return
            var px = m.x / movie.zoom, py = m.y / movie.zoom
            var before = [s.x, s.y, s.width, s.height].join()
            if (edgeX !== 0 || edgeY !== 0) {
                var dx = px - grabOffset.x, dy = py - grabOffset.y
                var x = startRect.x, y = startRect.y, w = startRect.width, h = startRect.height
                if (edgeX > 0) w = Math.max(8, startRect.width + dx)
                if (edgeX < 0) { w = Math.max(8, startRect.width - dx); x = startRect.x + startRect.width - w }
                if (edgeY > 0) h = Math.max(8, startRect.height + dy)
                if (edgeY < 0) { h = Math.max(8, startRect.height - dy); y = startRect.y + startRect.height - h }
                s.x = Math.round(x)
                s.y = Math.round(y)
                movie.resizeItem(s, Math.round(w), Math.round(h))
            } else {
                s.x = Math.round(px - grabOffset.x)
                s.y = Math.round(py - grabOffset.y)
            }
            moved = moved || [s.x, s.y, s.width, s.height].join() !== before
        }
        onReleased: {
            if (moved && movie.selected)
                movie.report(movie.selected)
        }
        onDoubleClicked: {
            if (movie.selected && movie.mode === "page")
                stageHost.raise("doubleObjClick", "")
        }
    }

    // The front-most element under a page point.
    function elementAt(px, py) {
        var best = null
        var kids = page.elementLayer.children
        for (var i = 0; i < kids.length; ++i) {
            var k = kids[i]
            if (!k.visible || !k.objectName)
                continue
            if (px >= k.x && px < k.x + k.width && py >= k.y && py < k.y + k.height && (!best || k.z >= best.z))
                best = k
        }
        return best
    }

    function resizeItem(item, w, h) {
        var d = Object.assign({}, item.d)
        d.width = w
        d.height = h
        item.d = d
    }

    function geometry(item) {
        return [item.objectName, Math.round(item.x), Math.round(item.y), Math.round(item.width), Math.round(item.height)].join("|")
    }

    function report(item) {
        stageHost.raise("ObjChang", geometry(item))
    }

    function select(item) {
        selected = item
        stageHost.raise("selObj", item ? geometry(item) + "|" + item.z : "")
    }

    function elementNamed(name) { return page.elementNamed(name) }

    // A new picture or animation is stored at 0 x 0 until its real size is known.
    function reportNaturalSize(name) {
        var item = page.elementNamed(name)
        if (item && item.width > 0 && item.height > 0)
            report(item)
    }

    function receive(name, data) {
        if (page.handle(name, data)) {
            if (name === "ClsPage" || (name === "delObj" && selected && selected.objectName === data.value))
                selected = null
            if ((name === "vbAddImg" || name === "vbAddSwf") && data.width === 0 && data.height === 0)
                Qt.callLater(reportNaturalSize, data.name)
            if (data.selected)
                Qt.callLater(function() { movie.select(page.elementNamed(data.name)) })
            return
        }
        switch (name) {
        case "selObj":
            if (data.value === "Null" && selected !== null) {
                selected = null
                stageHost.raise("selObj", "")
            }
            break
        case "selMcByName":
            Qt.callLater(function() { movie.select(page.elementNamed(data.first)) })
            break
        case "resetAsDepth":
            var a = page.elementNamed(data.first), b = page.elementNamed(data.second)
            if (a && b) { var z = a.z; a.z = b.z; b.z = z }
            break
        case "autoSize":
            var n = parseInt(data.value)
            zoom = n > 0 ? n / 100 : 1
            break
        case "vbLuckBox":
            blockPreview.d = data
            mode = "block"
            break
        case "vbLuckPlay":
            playPreview.d = data
            mode = "play"
            break
        case "vbStartScroll":
            playPreview.scrolling = !!data.on
            break
        case "vbLuckDesign":
            mode = "page"
            break
        }
    }

    Component.onCompleted: Qt.callLater(function() { stageHost.raise("loadok", "") })
}
