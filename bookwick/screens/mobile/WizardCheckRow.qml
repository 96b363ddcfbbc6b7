import QtQuick
import Velmora
import Velmora.Mobile

// A small square box with its label: on, filled with the accent and a white tick; off, white with a grey
// border. A tap asks the caller to turn it over; the caller stores the new value. The kit button takes the
// tap and the keys; the box and the label are drawn over it.
VButton {
    id: row
    property string label: ""
    property bool ticked: false
    readonly property real s: AppTypography.scale
    signal flipRequested()
    role: VButton.Text
    look: MobileLooks.bare
    implicitHeight: Math.max(36, labelText.implicitHeight + 12)
    implicitWidth: box.width + 10 + labelText.implicitWidth + 2 * padding
    accessibleName: label
    Accessible.role: Accessible.CheckBox
    Accessible.checked: row.ticked
    onTapped: row.flipRequested()
    Rectangle {
        id: box
        objectName: row.objectName.length > 0 ? row.objectName + "-box" : ""
        x: row.padding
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
        id: labelText
        anchors.left: box.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: row.padding
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        wrapMode: Text.Wrap
        font.pixelSize: 14 * row.s
        color: AppColors.textPrimary
    }
}
