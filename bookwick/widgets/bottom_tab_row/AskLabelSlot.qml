import QtQuick
import Velmora
import Velmora.BottomTabRow

// The slot under the round Ask button: room where a tab has its icon (the disc covers it) and the label
// "Ask Velmora", lined up with the tab labels. A tap anywhere in it is a tap on the button, so it is
// hidden from screen readers: the button speaks for both.
Item {
    id: slot
    objectName: "askLabelSlot"
    property color accent: AppColors.brand
    signal tapped()
    implicitWidth: body.implicitWidth + 16
    implicitHeight: body.implicitHeight + 8
    Accessible.ignored: true

    Column {
        id: body
        anchors.centerIn: parent
        spacing: 3
        Item { width: 24; height: 24; anchors.horizontalCenter: parent.horizontalCenter }
        VText {
            objectName: "askLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            text: TabBarLook.askLabel
            wrapMode: Text.NoWrap
            color: slot.accent
            font.pixelSize: 10 * AppTypography.scale
            font.weight: Font.Bold
        }
    }
    MouseArea {
        objectName: "askLabelTap"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: slot.tapped()
    }
}
