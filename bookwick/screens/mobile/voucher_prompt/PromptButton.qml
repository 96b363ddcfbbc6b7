import QtQuick
import QtQuick.Controls
import Velmora

// One button of the prompt's bar: filled blue (primary) or outlined (secondary), 54 high, corners of 14.
Button {
    id: button
    property bool primary: true
    property bool spinning: false
    property bool arrow: false
    readonly property real s: AppTypography.scale
    implicitHeight: Math.max(54, label.implicitHeight + 20)
    // From the label's own width: the content row's width follows the button's, so a button left to its
    // implicit width (in a Flow) would otherwise shrink to its padding.
    implicitWidth: label.implicitWidth + (spinning || arrow ? 28 : 0) + leftPadding + rightPadding
    focusPolicy: Qt.StrongFocus
    leftPadding: 14
    rightPadding: 14
    contentItem: Row {
        spacing: 8
        layoutDirection: Qt.LeftToRight
        VText {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, button.availableWidth - (button.spinning || button.arrow ? 28 : 0))
            text: button.text
            elide: Text.ElideRight
            font.pixelSize: (button.primary ? 16.5 : 15.5) * button.s
            font.weight: Font.Bold
            color: button.primary ? (button.enabled || button.spinning ? "white" : AppColors.textSecondary)
                                  : (button.enabled ? AppColors.brandInk : AppColors.textSecondary)
        }
        BusyIndicator {
            visible: button.spinning
            running: visible
            width: 18
            height: 18
            anchors.verticalCenter: parent.verticalCenter
        }
        VText {
            visible: button.arrow && !button.spinning
            anchors.verticalCenter: parent.verticalCenter
            text: "→"
            font.family: "DejaVu Sans"
            font.pixelSize: 20 * button.s
            color: button.enabled ? "white" : AppColors.textSecondary
        }
    }
    background: Rectangle {
        radius: 14
        color: button.primary ? (button.enabled || button.spinning ? AppColors.brand : AppColors.line) : AppColors.surface
        border.width: button.primary ? (button.visualFocus ? 2 : 0) : (button.visualFocus ? 2 : 1.2)
        border.color: button.visualFocus ? AppColors.focusRing : (button.enabled ? AppColors.infoBg : AppColors.line)
    }
}
