import QtQuick
import Velmora
import Velmora.OnboardingKit
import Velmora.WorkspaceKit

// The top bar of a phone step: padded 20 left and right and 2 at the top; a round back button (only with
// a back action), the title in the remaining width, and trailing items at the end.
//   title; backActive (false: no button and no gap; a tap on the button sends backTapped()); trailing (items, optional); ink, chipFill
//   and chipEdge (the title and arrow, the back button's fill and edge: the set-up palette's by default);
//   backIcon, backName and backKey (the button's icon, spoken name and objectName: a back arrow by default).
Item {
    id: bar
    property string title: ""
    property bool backActive: false
    signal backTapped()
    property alias trailing: trailingSlot.data
    readonly property bool hasBack: backActive
    property color ink: Onb.ink
    property color chipFill: Onb.surface
    property color chipEdge: Onb.border
    property string backIcon: "arrow-back"
    property string backName: "Back"
    property string backKey: "mobTopBarBack"

    width: parent ? parent.width : implicitWidth
    implicitWidth: 40 + (hasBack ? 44 : 0) + titleText.implicitWidth + trailingSlot.width
    implicitHeight: 2 + Math.max(hasBack ? 34 : 0, titleText.implicitHeight, trailingSlot.height)

    Rectangle {
        id: backButton
        objectName: bar.backKey
        visible: bar.hasBack
        x: 20
        y: 2 + (bar.height - 2 - height) / 2
        width: 34
        height: 34
        radius: 17
        color: bar.chipFill
        border.width: 1
        border.color: bar.chipEdge
        WsIcon {
            anchors.centerIn: parent
            name: bar.backIcon
            size: 16
            color: bar.ink
        }
        WsInkSurface {
            objectName: "mobTopBarBackTap"
            anchors.fill: parent
            radius: 17
            ink: bar.ink
            enabled: bar.hasBack
            Accessible.name: bar.backName
            onClicked: if (bar.hasBack) bar.backTapped()
        }
    }
    OnbText {
        id: titleText
        objectName: "mobTopBarTitle"
        x: bar.hasBack ? 20 + 34 + 10 : 20
        y: 2 + (bar.height - 2 - height) / 2
        width: Math.max(0, bar.width - 20 - x - (trailingSlot.width > 0 ? trailingSlot.width : 0))
        text: bar.title
        textStyle: Onb.text(14, { weight: 600, color: bar.ink })
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Item {
        id: trailingSlot
        objectName: "mobTopBarTrailing"
        anchors.right: parent.right
        anchors.rightMargin: 20
        y: 2 + (bar.height - 2 - height) / 2
        width: childrenRect.width
        height: childrenRect.height
    }
}
