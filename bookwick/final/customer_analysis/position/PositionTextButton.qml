import QtQuick
import Velmora
import Velmora.Report

// A text button of the position reports: the label in the accent colour (muted when off), at least 48 high.
Item {
    id: root
    property string text
    property bool active: true
    signal clicked()
    implicitWidth: label.implicitWidth + 24
    implicitHeight: Math.max(48, label.implicitHeight + 16)
    activeFocusOnTab: active
    Accessible.role: Accessible.Button
    Accessible.name: text
    Keys.onReturnPressed: if (active) root.clicked()
    StyledText {
        id: label
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 8)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        role: "labelStrong"
        color: root.active ? OnbPalette.accent : OnbPalette.muted
        text: root.text
    }
    VTapArea { enabled: root.active; Accessible.name: root.text; onTapped: root.clicked() }
    VFocusRing {}
}
