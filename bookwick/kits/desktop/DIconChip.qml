import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets

// A rounded square of `background` with the icon centred in `iconColor`.
//   icon; background; iconColor; size (34); iconSize (17); radius (10).
Rectangle {
    id: chip
    objectName: "dIconChip"
    property string icon: ""
    property color background: DesktopUi.chip
    property color iconColor: DesktopUi.muted
    property real size: 34
    property real iconSize: 17
    implicitWidth: size
    implicitHeight: size
    radius: 10
    color: background
    WsIcon {
        objectName: "dIconChipIcon"
        anchors.centerIn: parent
        name: chip.icon
        size: chip.iconSize
        color: chip.iconColor
    }
}
