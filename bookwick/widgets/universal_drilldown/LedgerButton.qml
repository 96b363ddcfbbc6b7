import QtQuick
import Velmora.Drilldown

// One action button of the statement: filled when primary, else framed; an optional icon and key hint.
Rectangle {
    id: button
    property string label
    property string icon: ""
    property string keyHint: ""
    property bool primary: false
    signal tapped()
    implicitWidth: row.implicitWidth + 32
    implicitHeight: 36
    radius: 8
    color: primary ? UdColors.bgPill : "transparent"
    border.width: primary ? 0 : 1
    border.color: UdColors.border
    Accessible.role: Accessible.Button
    Accessible.name: label
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        LedgerText {
            visible: button.icon !== ""
            text: button.icon
            size: 13
            weight: Font.Bold
            anchors.verticalCenter: parent.verticalCenter
        }
        LedgerText {
            text: button.label
            weight: Font.Bold
            anchors.verticalCenter: parent.verticalCenter
        }
        LedgerKeycap {
            visible: button.keyHint !== ""
            text: button.keyHint
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.tapped()
    }
}
