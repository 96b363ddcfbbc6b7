import QtQuick
import Velmora
import Velmora.Report

// A text link, underlined; the whole padded area takes the tap.
Item {
    id: root
    property string label
    signal tapped()
    implicitWidth: text.implicitWidth
    implicitHeight: text.implicitHeight + 16
    Accessible.role: Accessible.Link
    Accessible.name: label

    StyledText {
        id: text
        objectName: "textActionLabel"
        role: "labelStrong"
        y: 8
        text: root.label
    }
    Rectangle {
        x: text.x
        y: text.y + text.height
        width: text.width
        height: 1
        color: AppColors.border
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tapped()
    }
}
