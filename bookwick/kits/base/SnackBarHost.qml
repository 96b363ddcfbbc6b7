import QtQuick
import Velmora

// The floating notice at the bottom of the window: icon, a gap of 12, the message. Shows what
// MessageHelper holds; the helper dismisses it after its 3 seconds.
Item {
    id: host
    objectName: "snackBarHost"
    anchors.fill: parent

    Rectangle {
        id: bar
        objectName: "snackBar"
        visible: MessageHelper.showing
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: Math.min(parent.width - 32, 560)
        height: Math.max(48, row.implicitHeight + 24)
        radius: 10
        color: MessageHelper.background
        property string kind: MessageHelper.kind

        Row {
            id: row
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 12

            NoticeIcon {
                id: icon
                objectName: "snackBarIcon"
                width: 22
                height: 22
                anchors.verticalCenter: parent.verticalCenter
                kind: bar.kind
            }

            VText {
                id: label
                objectName: "snackBarText"
                width: row.width - icon.width - row.spacing - (actionButton.visible ? actionButton.width + row.spacing : 0)
                anchors.verticalCenter: parent.verticalCenter
                text: MessageHelper.message
                color: "white"
                wrapMode: Text.Wrap
                font: AppTypography.body.font
            }

            // A notice may carry one action ("Copy path").
            Rectangle {
                id: actionButton
                objectName: "snackBarAction"
                visible: MessageHelper.action !== ""
                width: actionText.implicitWidth + 20
                height: Math.max(32, actionText.implicitHeight + 10)
                radius: 6
                anchors.verticalCenter: parent.verticalCenter
                color: actionMouse.containsMouse ? Qt.rgba(1, 1, 1, 0.18) : "transparent"
                border.color: Qt.rgba(1, 1, 1, 0.6)
                VText {
                    id: actionText
                    anchors.centerIn: parent
                    text: MessageHelper.action
                    color: "white"
                    font.pixelSize: AppTypography.body.font.pixelSize
                    font.bold: true
                }
                MouseArea {
                    id: actionMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: MessageHelper.runAction()
                }
            }
        }
    }
}
