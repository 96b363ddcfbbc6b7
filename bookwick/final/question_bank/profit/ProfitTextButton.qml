import QtQuick
import Velmora
import Velmora.Report

// A text button of the profit pages: the accent-coloured label, 44 high at least, with a focus ring.
//   label; wrap (the label wraps within the width); tapped().
Item {
    id: root
    property string label
    property bool wrap: false
    signal tapped()
    implicitWidth: labelText.implicitWidth + 16
    implicitHeight: Math.max(44, labelText.implicitHeight + 16)
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: label
    Keys.onReturnPressed: root.tapped()
    Keys.onSpacePressed: root.tapped()
    VText {
        id: labelText
        x: 8
        width: root.wrap ? root.width - 16 : implicitWidth
        anchors.verticalCenter: parent.verticalCenter
        readonly property var style: OnbPalette.reportAction(OnbPalette.context, OnbPalette.accent)
        text: root.label
        font: style.font
        color: OnbPalette.accent
        wrapMode: root.wrap ? Text.Wrap : Text.NoWrap
    }
    VFocusRing {}
    VTapArea { onTapped: root.tapped() }
}
