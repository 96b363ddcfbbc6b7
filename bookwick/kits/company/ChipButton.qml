import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Company

// The company switcher's chip face: an icon, the label cut to one line and a drop-down mark, at most 260
// wide; blue while a company is chosen, grey (muted) when none is. The hand cursor and a slightly lighter
// ground while the pointer is over it; a tap, or Space or Enter once it has focus, runs onTap.
//   icon; label; muted; onTap (function, may be null).
Rectangle {
    id: chip
    objectName: "chipButton"
    property string icon: "building"
    property string label: ""
    property bool muted: false
    property var onTap: null
    readonly property bool hover: tapArea.containsMouse
    readonly property var look: ChipButtonLook.look(muted, hover, WsPaint.dark)
    readonly property real s: AppTypography.scale

    implicitWidth: Math.min(260, 12 + 16 + 8 + labelText.implicitWidth + 6 + 14 + 12)
    implicitHeight: Math.max(32, labelText.implicitHeight + 12)
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: look.fill
    border.width: 0.8
    border.color: look.outline
    Behavior on color { ColorAnimation { duration: 120 } }
    Behavior on border.color { ColorAnimation { duration: 120 } }

    WsIcon {
        id: lead
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        name: chip.icon
        size: 16
        color: chip.look.ink
    }
    VText {
        id: labelText
        objectName: "chipButtonLabel"
        x: lead.x + lead.width + 8
        width: Math.max(0, arrow.x - 6 - x)
        anchors.verticalCenter: parent.verticalCenter
        text: chip.label
        elide: Text.ElideRight
        maximumLineCount: 1
        color: chip.look.ink
        font.pixelSize: 13 * chip.s
        font.weight: Font.DemiBold
    }
    WsIcon {
        id: arrow
        x: chip.width - 12 - width
        anchors.verticalCenter: parent.verticalCenter
        name: "chevron-down"
        size: 14
        color: chip.look.ink
    }
    MouseArea {
        id: tapArea
        objectName: "chipButtonTap"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: if (typeof chip.onTap === "function") chip.onTap()
    }
    // The keyboard reaches it in reading order; Space, Enter or Return press it as a click does.
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: chip.label
    Accessible.onPressAction: if (typeof chip.onTap === "function") chip.onTap()
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            if (typeof chip.onTap === "function") chip.onTap()
        }
    }
    VFocusRing {}
}
