pragma ComponentBehavior: Bound
import QtQuick
import Velmora

// One card of questions not available yet: each text with the "NA" marker, thin dividers between.
Rectangle {
    id: card
    property var texts: []
    readonly property real s: AppTypography.scale
    objectName: "sales-data-na-list"
    radius: 14
    color: AppColors.surface
    border.color: AppColors.line
    implicitHeight: list.implicitHeight + 8
    Column {
        id: list
        y: 4
        width: parent.width
        Repeater {
            model: card.texts
            delegate: Column {
                id: columnDelegate
                required property string modelData
                required property int index
                width: list.width
                Rectangle { visible: columnDelegate.index > 0; width: parent.width - 32; x: 16; height: 1; color: AppColors.divider }
                Item {
                    objectName: "sales-data-na-" + columnDelegate.modelData
                    width: parent.width
                    height: Math.max(48, naText.implicitHeight + 24)
                    VText {
                        id: naText
                        x: 16
                        width: parent.width - 32 - na.width - 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: columnDelegate.modelData
                        wrapMode: Text.Wrap
                        font.pixelSize: 14 * card.s
                        color: AppColors.textSecondary
                    }
                    DataNaText {
                        id: na
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        font.pixelSize: 13 * card.s
                        font.weight: Font.DemiBold
                        color: AppColors.mutedText
                    }
                }
            }
        }
    }
}
