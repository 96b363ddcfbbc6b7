import QtQuick
import Velmora

// A tick box with its text; a tap or Space flips it and tells `toggled`.
Item {
    id: box
    property string text
    property bool checked: false
    signal toggled(bool on)
    readonly property real s: AppTypography.scale
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    activeFocusOnTab: true
    Keys.onSpacePressed: box.toggled(!box.checked)
    Row {
        id: row
        spacing: 8
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 16 * box.s
            height: width
            radius: 3
            color: box.checked ? AppColors.brand : AppColors.surface
            border.color: box.checked ? AppColors.brand : AppColors.textSecondary
            VText {
                anchors.centerIn: parent
                visible: box.checked
                text: "\u2713"
                color: AppColors.surface
                font.pixelSize: 11 * box.s
                font.weight: Font.Bold
            }
        }
        VText { anchors.verticalCenter: parent.verticalCenter; text: box.text; font.pixelSize: 13 * box.s }
    }
    VFocusRing {}
    TapHandler { onTapped: box.toggled(!box.checked) }
}
