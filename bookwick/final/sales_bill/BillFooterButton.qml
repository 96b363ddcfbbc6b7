import QtQuick
import Velmora
import Velmora.Report

// A full-width text button in the accent colour; without an action it is drawn muted and takes no tap.
//   label; onTap (a function, or null); name: the objectName of its label.
Item {
    id: root
    property string label
    property var onTap: null
    property string name: ""
    readonly property bool live: typeof onTap === "function"
    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(48, text.implicitHeight + 24)

    VText {
        id: text
        objectName: root.name
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 16)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        readonly property var style: OnbPalette.reportAction(OnbPalette.context, root.live ? OnbPalette.accent : OnbPalette.muted)
        text: root.label
        font: style.font
        color: style.color
    }
    VTapArea {
        enabled: root.live
        Accessible.name: root.label
        onTapped: if (root.live) root.onTap()
    }
}
