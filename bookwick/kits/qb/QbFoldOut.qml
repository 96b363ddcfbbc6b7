import QtQuick
import Velmora
import Velmora.Report

// A line that opens to what it holds, closed at first: its title with a turning arrow.
//   title; open; name (the objectName; its header is name + "-header"); the content as children.
Column {
    id: root
    property string title
    property bool open: false
    property string name: ""
    default property alias content: body.data
    objectName: name
    width: parent ? parent.width : implicitWidth

    Item {
        objectName: root.name + "-header"
        width: root.width
        implicitHeight: Math.max(44, titleText.implicitHeight + 16)
        height: implicitHeight
        property real radius: 8
        StyledText {
            id: titleText
            role: "reportSection"
            width: parent.width - 32
            anchors.verticalCenter: parent.verticalCenter
            wrapMode: Text.Wrap
            text: root.title
        }
        VText {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "›"
            rotation: root.open ? 90 : 0
            font.family: "DejaVu Sans"
            font.pixelSize: 20 * AppTypography.scale
            color: AppColors.accent
        }
        VTapArea {
            Accessible.name: root.title
            onTapped: root.open = !root.open
        }
    }
    Column {
        id: body
        objectName: root.name + "-body"
        width: root.width
        visible: root.open
    }
}
