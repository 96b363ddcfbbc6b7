import QtQuick
import QtQuick.Layouts
import Velmora

// One workspace row: monogram, name and role chip. Names come from the cloud, so they are plain text.
Rectangle {
    id: rowView
    property var row: ({})
    property real scale_: 1
    implicitHeight: Math.max(56, rowLayout.implicitHeight + 20)
    radius: 10
    color: AppColors.surface
    border.color: AppColors.divider
    RowLayout {
        id: rowLayout
        x: 12
        width: parent.width - 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        Rectangle {
            Layout.preferredWidth: 36 * rowView.scale_
            Layout.preferredHeight: 36 * rowView.scale_
            radius: 8
            color: rowView.row.tintFill ?? "#E5E7EB"
            VText {
                anchors.centerIn: parent
                text: rowView.row.initials ?? ""
                color: rowView.row.tintInk ?? "#374151"
                font.bold: true
                font.pixelSize: 13 * rowView.scale_
            }
        }
        VText {
            objectName: "rowName"
            Layout.fillWidth: true
            text: rowView.row.name ?? ""
            font.pixelSize: 15 * rowView.scale_
            font.bold: true
            elide: Text.ElideRight
        }
        Rectangle {
            Layout.preferredWidth: chip.implicitWidth + 16
            Layout.preferredHeight: chip.implicitHeight + 6
            radius: height / 2
            color: rowView.row.owner ? "#E8F0FC" : AppColors.iconBgPurple
            VText {
                id: chip
                objectName: "rowRole"
                anchors.centerIn: parent
                text: rowView.row.roleLabel ?? ""
                color: rowView.row.owner ? "#1A6FD8" : "#8B5CF6"
                font.pixelSize: 11 * rowView.scale_
            }
        }
    }
}
