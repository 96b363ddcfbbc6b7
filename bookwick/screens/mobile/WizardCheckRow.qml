import QtQuick
import QtQuick.Controls
import Velmora

// A small square box with its label: on, filled with the accent and a white tick; off, white with a grey
// border. A tap asks the caller to turn it over; the caller stores the new value.
Button {
    id: row
    property bool ticked: false
    readonly property real s: AppTypography.scale
    signal flipRequested()
    focusPolicy: Qt.StrongFocus
    padding: 4
    implicitHeight: Math.max(36, label.implicitHeight + 12)
    Accessible.role: Accessible.CheckBox
    Accessible.checked: row.ticked
    onClicked: row.flipRequested()
    Keys.onReturnPressed: row.flipRequested()
    Keys.onEnterPressed: row.flipRequested()
    contentItem: Item {
        implicitHeight: Math.max(box.height, label.implicitHeight)
        Rectangle {
            id: box
            objectName: row.objectName.length > 0 ? row.objectName + "-box" : ""
            anchors.verticalCenter: parent.verticalCenter
            width: Math.round(20 * row.s)
            height: width
            radius: 5
            color: row.ticked ? AppColors.brandInk : AppColors.surface
            border.width: row.ticked ? 0 : 1
            border.color: AppColors.textSecondary
            VText {
                anchors.centerIn: parent
                visible: row.ticked
                text: "✓"
                font.pixelSize: 13 * row.s
                font.bold: true
                color: AppColors.surface
            }
        }
        VText {
            id: label
            anchors.left: box.right
            anchors.leftMargin: 10
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: row.text
            wrapMode: Text.Wrap
            font.pixelSize: 14 * row.s
            color: AppColors.textPrimary
        }
    }
    background: Rectangle {
        color: "transparent"
        radius: 8
        VFocusRing { control: row }
    }
}
