import QtQuick

// The draw screen's movie: the template page scaled to the window; prize values fill the page's variables.
Item {
    id: movie
    width: 1024
    height: 768
    property bool userPicturesReported: false

    Rectangle {
        anchors.fill: parent
        color: "#000000"
    }
    Page {
        id: page
    }

    function elementNamed(name) { return page.elementNamed(name) }

    function reportUserPictures() {
        if (!userPicturesReported) {
            userPicturesReported = true
            stageHost.raise("loaduserok", "ok")
        }
    }

    function receive(name, data) {
        if (page.handle(name, data))
            return
        switch (name) {
        case "gotoPlay2":
            Qt.callLater(function() {
                stageHost.raise("asok", "")
                Qt.callLater(movie.reportUserPictures)
            })
            break
        case "loadAllUserPics":
            Qt.callLater(movie.reportUserPictures)
            break
        }
    }

    Component.onCompleted: Qt.callLater(function() { stageHost.raise("loadok", "") })
}
