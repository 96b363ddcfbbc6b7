import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets

// A small rounded chip: the icon and label in `foreground` (else the muted tone) on `background` (else the
// chip tone), a down arrow when `dropdown`. Only while tapActive does it take taps (sending tapped()); else
// it is a label.
//   label; background, foreground, icon, tapActive, tapped(); dropdown; weight (Font.Medium).
Rectangle {
    id: chip
    objectName: "dChip"
    property string label: ""
    property var background: null
    property var foreground: null
    property string icon: ""
    property bool dropdown: false
    property bool tapActive: false
    signal tapped()
    property int weight: Font.Medium
    readonly property bool takesTaps: DesktopUi.chipTakesTaps(tapActive)
    readonly property color ink: foreground !== null && foreground !== undefined ? foreground : DesktopUi.muted
    readonly property real s: AppTypography.scale

    implicitWidth: row.implicitWidth + 20
    implicitHeight: Math.max(26, row.implicitHeight + 10)
    radius: 7
    color: background !== null && background !== undefined ? background : DesktopUi.chip

    Row {
        id: row
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5
        WsIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: chip.icon !== ""
            width: visible ? size : 0
            name: chip.icon
            size: 14
            color: chip.ink
        }
        VText {
            objectName: "dChipLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: chip.label
            color: chip.ink
            font.pixelSize: 12.5 * chip.s
            font.weight: chip.weight
            maximumLineCount: 1
        }
        WsIcon {
            objectName: "dChipArrow"
            anchors.verticalCenter: parent.verticalCenter
            visible: chip.dropdown
            width: visible ? size : 0
            name: "chevron-down"
            size: 14
            color: chip.ink
        }
    }
    WsInkSurface {
        objectName: "dChipTap"
        anchors.fill: parent
        radius: chip.radius
        ink: chip.ink
        visible: chip.takesTaps
        enabled: chip.takesTaps
        Accessible.name: chip.label
        onClicked: chip.tapped()
    }
}
