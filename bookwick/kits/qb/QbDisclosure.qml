import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// A collapsed row that opens to what is written inside it: its title and a chevron, then the content.
//   title; open (false); the content (the default property).
OnbCard {
    id: root
    property string title
    property bool open: false
    default property alias body: inside.data
    padding: 0

    Column {
        width: parent.width
        Item {
            objectName: "qbDisclosureHead"
            width: parent.width
            height: Math.max(48, heading.implicitHeight + 24)
            StyledText {
                id: heading
                role: "reportName"
                x: 16
                width: parent.width - 56
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                wrapMode: Text.Wrap
            }
            InfoSheetGlyph {
                x: parent.width - 34
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                rotation: root.open ? 90 : 0
                kind: "chevronRight"
                color: AppColors.accent
            }
            VTapArea {
                radius: 16
                Accessible.name: root.title
                onTapped: root.open = !root.open
            }
        }
        Column {
            id: inside
            objectName: "qbDisclosureBody"
            visible: root.open
            width: parent.width
        }
    }
}
