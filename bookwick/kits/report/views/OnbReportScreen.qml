import QtQuick
import Velmora
import Velmora.Report

// A plain screen showing one deck as a report: a flat bar in the page colour with a back arrow, the title
// and a one-line subtitle, and the body under it.
Rectangle {
    id: root
    objectName: "onbReportScreen"
    property string title
    property string subtitle
    default property alias body: bodySlot.data
    signal back()
    color: AppColors.page

    Rectangle {
        id: bar
        objectName: "onbReportBar"
        width: root.width
        height: Math.max(56, titles.implicitHeight + 16)
        color: AppColors.page

        Item {
            id: backButton
            objectName: "onbReportBack"
            width: 48
            height: 48
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            Accessible.role: Accessible.Button
            Accessible.name: "Back"
            OnbGlyph {
                anchors.centerIn: parent
                kind: "back"
                width: 22
                height: 22
                color: AppColors.ink
            }
            MouseArea {
                anchors.fill: parent
                onClicked: root.back()
            }
        }
        Column {
            id: titles
            x: backButton.x + backButton.width + 4
            width: Math.max(0, bar.width - x - 16)
            anchors.verticalCenter: parent.verticalCenter
            StyledText {
                objectName: "onbReportTitle"
                role: "title"
                width: parent.width
                text: root.title
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            StyledText {
                objectName: "onbReportSubtitle"
                role: "caption"
                visible: text.length > 0
                width: parent.width
                text: root.subtitle
                maximumLineCount: 1
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 8
                // Past the smallest readable size, the end is cut rather than drawn over its neighbours.
                elide: Text.ElideRight
            }
        }
    }

    Item {
        id: bodySlot
        objectName: "onbReportBody"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
