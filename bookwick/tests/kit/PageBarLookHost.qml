import QtQuick
import Velmora

// Page bars in an area's look: the look's back mark, trailing items and actions; one whose call site
// overrides the look; one that shows the look's wide lead from its width on.
Item {
    id: host
    width: 400
    height: 300
    property int taps: 0
    property string lastAction: ""
    property bool backShown: true
    property string title: "Stock"
    property real wideWidth: 300
    property int titleLines: 1
    ListModel {
        id: acts
        ListElement { name: "shareAction"; label: "Share"; kind: "share" }
        ListElement { name: "infoAction"; label: "About"; kind: "info" }
    }
    PageBarLook {
        id: areaLook
        barName: "areaBar"
        fill: "navy"
        lineShown: false
        titleName: "areaTitle"
        minHeight: 0
        maxHeight: 80
        titleRoom: 0
        topPad: 6
        backInset: 12
        backName: "areaBack"
        backShown: false
        titleGap: 10
        titleStart: 20
        titleEnd: 14
        endInset: 16
        wrapsOneLine: false
        backNavigates: false
        trailingName: "areaTrailing"
        wideFrom: 500
        backMark: Component {
            Rectangle {
                id: mark
                required property PageBar bar
                objectName: mark.bar.backName
                width: 30
                height: 40
                TapHandler { onTapped: mark.bar.goBack() }
            }
        }
        actionMark: Component {
            Rectangle {
                required property PageBar bar
                required property string kind
                objectName: "mark-" + kind
                width: 20
                height: 20
            }
        }
        wideLead: Component {
            Rectangle {
                required property PageBar bar
                objectName: "wideLead"
                anchors.fill: parent
            }
        }
    }
    Column {
        width: host.width
        PageBar {
            id: marked
            width: host.width
            look: areaLook
            title: host.title
            titleLines: host.titleLines
            backShown: host.backShown
            actions: acts
            onTriggered: (name) => host.lastAction = name
            onBackTapped: host.taps += 1
            trailing: Rectangle { objectName: "trailingItem"; width: 50; height: 48 }
        }
        PageBar {
            objectName: "overridden"
            width: host.width
            look: areaLook
            title: "Own"
            titleName: "ownTitle"
            color: "white"
            backShown: true
            backAction: function() { host.taps += 100 }
        }
        PageBar {
            objectName: "wideBar"
            width: host.wideWidth
            look: areaLook
            title: "Wide"
            titleName: "wideTitle"
        }
    }
}
