import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets

// A text link: the label followed by the icon, both in the link blue; while tapActive a tap sends tapped().
//   label; icon; tapActive, tapped(); iconSize (15).
Item {
    id: link
    objectName: "dTextLink"
    property string label: ""
    property string icon: "chevron-right"
    property bool tapActive: false
    signal tapped()
    property real iconSize: 15
    readonly property color ink: AccentScope.scoped ? AccentScope.color : DesktopUi.link
    implicitWidth: row.implicitWidth + 4
    implicitHeight: row.implicitHeight + 4
    Row {
        id: row
        anchors.centerIn: parent
        spacing: link.icon !== "" ? 4 : 0
        VText {
            objectName: "dTextLinkLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: link.label
            color: link.ink
            font.pixelSize: 13 * AppTypography.scale
            font.weight: Font.DemiBold
            maximumLineCount: 1
        }
        WsIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: link.icon !== ""
            width: visible ? size : 0
            name: link.icon
            size: link.iconSize
            color: link.ink
        }
    }
    WsInkSurface {
        objectName: "dTextLinkTap"
        anchors.fill: parent
        radius: 6
        ink: DesktopUi.link
        enabled: link.tapActive
        Accessible.name: link.label
        onClicked: link.tapped()
    }
}
