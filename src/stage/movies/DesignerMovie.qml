import QtQuick

// The designer's page: shows the page at the chosen zoom, selects and moves elements and reports it.
Item {
    id: movie
    width: 1024
    height: 768
    property var selected: null
    property real zoom: 1

    Rectangle {
        anchors.fill: parent
        color: "#808080"
    }
    Page {
        keepVariables: true
        id: page
        labelDrawBox: true
        scaleX: movie.zoom
        scaleY: movie.zoom
    }
    Rectangle {
        id: selectionFrame
        visible: movie.selected !== null
        x: movie.selected ? movie.selected.x * movie.zoom - 2 : 0
        y: movie.selected ? movie.selected.y * movie.zoom - 2 : 0
        width: movie.selected ? movie.selected.width * movie.zoom + 4 : 0
        height: movie.selected ? movie.selected.height * movie.zoom + 4 : 0
        color: "transparent"
        border.color: "#1E90FF"
        border.width: 2
        z: 10
    }
    MouseArea {
        anchors.fill: parent
        property point grabOffset
        property bool moved: false
        onPressed: function(mouse) {
            var p = Qt.point(mouse.x / movie.zoom, mouse.y / movie.zoom)
            var item = page.elementLayer.childAt(p.x, p.y)
            movie.select(item)
            moved = false
            if (item)
                grabOffset = Qt.point(p.x - item.x, p.y - item.y)
        }
        onPositionChanged: function(mouse) {
            if (!movie.selected || !pressed)
                return
            movie.selected.x = Math.round(mouse.x / movie.zoom - grabOffset.x)
            movie.selected.y = Math.round(mouse.y / movie.zoom - grabOffset.y)
            moved = true
        }
        onReleased: {
            if (moved && movie.selected)
                stageHost.raise("ObjChang", movie.geometry(movie.selected))
        }
        onDoubleClicked: stageHost.raise("doubleObjClick", "")
    }

    function geometry(item) {
        return [item.objectName, Math.round(item.x), Math.round(item.y), Math.round(item.width), Math.round(item.height)].join("|")
    }

    function select(item) {
        selected = item
        stageHost.raise("selObj", item ? geometry(item) + "|" + item.z : "")
    }

    function elementNamed(name) { return page.elementNamed(name) }

    function receive(name, data) {
        if (page.handle(name, data)) {
            if (name === "ClsPage" || (name === "delObj" && selected && selected.objectName === data.value))
                selected = null
            if (data.selected)
                Qt.callLater(function() { movie.select(page.elementNamed(data.name)) })
            return
        }
        switch (name) {
        case "selObj":
            if (data.value === "Null")
                selected = null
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
        }
    }

    Component.onCompleted: Qt.callLater(function() { stageHost.raise("loadok", "") })
}
