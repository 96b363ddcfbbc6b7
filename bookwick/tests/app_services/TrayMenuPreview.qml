import QtQuick
import Velmora

// Draws the tray's tooltip and menu model as a person would see them, each entry found by its key.
Rectangle {
    id: root
    property var items: []
    property string toolTip: ""
    width: 300
    height: column.implicitHeight + 24
    color: AppColors.surface
    border.color: AppColors.line

    Column {
        id: column
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 2

        VText {
            objectName: "trayToolTip"
            text: root.toolTip
            font: AppTypography.itemSubtitle.font
            color: AppColors.mutedText
            bottomPadding: 8
        }
        Repeater {
            model: root.items
            delegate: Item {
                width: column.width
                height: modelData.key === "" ? 9 : 30
                Rectangle {
                    visible: modelData.key === ""
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: 1
                    color: AppColors.line
                }
                VText {
                    objectName: "tray_" + modelData.key
                    visible: modelData.key !== ""
                    anchors.verticalCenter: parent.verticalCenter
                    x: 8
                    text: modelData.label
                    font: AppTypography.companyName.font
                    color: modelData.enabled ? AppColors.text : AppColors.mutedText
                    opacity: modelData.enabled ? 1 : 0.6
                }
            }
        }
    }
}
