import QtQuick

// One template page: background colour and picture, elements stacked by depth, the scale of the page.
// handle() takes the page messages and returns true for those it knows.
Item {
    id: page
    property int pageWidth: 1024
    property int pageHeight: 768
    property real scaleX: 1
    property real scaleY: 1
    property color bgColor: "#000000"
    property url bgSource
    property string bgKind: "none"
    property var prize: null
    // The designer shows "$Name1 $Name2 $1 $2" as written; elsewhere they take the prize's values, or
    // nothing while no prize is loaded.
    property bool keepVariables: false
    property string winnerText: ""
    property bool labelDrawBox: false
    // Frame colour of the draw-list box when its font is not sent: gold on warm pages, silver on cool ones.
    readonly property color accentColor: {
        var h = bgColor.hslHue
        return (h >= 0 && (h < 0.14 || h > 0.86)) ? "#FFD98A" : "#DDE6FF"
    }
    property var elements: ({})
    readonly property alias elementLayer: layer

    width: pageWidth
    height: pageHeight
    transform: Scale { xScale: page.scaleX; yScale: page.scaleY }

    Rectangle {
        anchors.fill: parent
        color: page.bgColor
    }
    // Size of the background picture in its own pixels (0 until it is loaded).
    readonly property real bgNaturalWidth: background.naturalWidth
    readonly property real bgNaturalHeight: background.naturalHeight
    MediaView {
        id: background
        objectName: "pageBackground"
        anchors.fill: parent
        source: page.bgSource
        kind: page.bgKind === "placeholder" ? "none" : page.bgKind
    }
    Item {
        id: layer
        anchors.fill: parent
    }

    Component { id: textComponent; TextElement {} }
    Component { id: scrollComponent; ScrollTextElement {} }
    Component { id: pictureComponent; PictureElement {} }
    Component { id: animationComponent; AnimationElement {} }
    Component { id: boxComponent; DrawListBox {} }

    function elementNamed(name) {
        return elements[name] || null
    }

    function removeElement(name) {
        var item = elements[name]
        if (item) {
            item.visible = false
            item.destroy()
            delete elements[name]
        }
    }

    function clear() {
        for (var name in elements) {
            elements[name].visible = false
            elements[name].destroy()
        }
        elements = ({})
    }

    function addElement(component, data) {
        if (!data.name)
            return null
        removeElement(data.name)
        var item = component.createObject(layer, { d: data, page: page, z: data.depth || 0, objectName: data.name })
        if (item)
            elements[data.name] = item
        return item
    }

    function handle(name, data) {
        switch (name) {
        case "ClsPage": clear(); return true
        case "delObj": removeElement(data.value); return true
        case "setAsBgColor":
            if (data.width > 0) pageWidth = data.width
            if (data.height > 0) pageHeight = data.height
            if (data.color !== undefined) bgColor = data.color
            return true
        case "setAsBgImg":
            bgKind = data.kind || "none"
            bgSource = data.source || ""
            return true
        case "vbSetScale":
            if (data.x > 0) { scaleX = data.x; scaleY = data.y > 0 ? data.y : data.x }
            return true
        case "vbAddTxt": addElement(textComponent, data); return true
        case "vbAddStxt": addElement(scrollComponent, data); return true
        case "vbAddImg": addElement(pictureComponent, data); return true
        case "vbAddSwf": addElement(animationComponent, data); return true
        case "vbAddJpBox": addElement(boxComponent, data); return true
        case "vbLoadJx": prize = data; return true
        case "updateLuckLst": winnerText = shortWinnerLine(data.value || ""); return true
        }
        return false
    }

    // A running line of many thousands of winners would be laid out as one enormous text: past a few
    // thousand characters it keeps its beginning and the closing "获得 ...".
    readonly property int winnerLineLimit: 3000
    function shortWinnerLine(text) {
        if (text.length <= winnerLineLimit)
            return text
        var head = text.substring(0, winnerLineLimit)
        var cut = head.lastIndexOf("   ")
        if (cut > 0)
            head = head.substring(0, cut)
        var tail = text.lastIndexOf("获得")
        return head + "   ……   " + (tail > 0 ? text.substring(tail) : "")
    }
}
