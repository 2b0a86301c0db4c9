import QtQuick

// The main window's small template preview.
Item {
    id: movie
    width: 257
    height: 177

    Page {
        id: page
        labelDrawBox: true
        visible: movie.shown
    }
    property bool shown: false

    function elementNamed(name) { return page.elementNamed(name) }

    function receive(name, data) {
        if (name === "getIsOk") {
            Qt.callLater(function() { stageHost.raise("startskin", "") })
            return
        }
        if (name === "setAsBgColor")
            shown = true
        page.handle(name, data)
    }

    Component.onCompleted: Qt.callLater(function() { stageHost.raise("asload", "") })
}
