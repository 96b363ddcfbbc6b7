pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report

// A button of the margin pages: filled, or a plain accent text; 44 high at least, with a focus ring.
//   label, tip, flat, enabledNow, wrap; tapped().
Rectangle {
    id: btn
    property string label
    property string tip: ""
    property bool flat: false
    property bool enabledNow: true
    property bool wrap: false
    signal tapped()
    implicitWidth: btnText.implicitWidth + 28
    implicitHeight: Math.max(44, btnText.implicitHeight + 16)
    radius: 8
    color: flat ? "transparent" : OnbPalette.accent
    opacity: enabledNow ? 1 : 0.45
    activeFocusOnTab: enabledNow
    Accessible.role: Accessible.Button
    Accessible.name: tip !== "" ? tip : label
    Keys.onReturnPressed: if (enabledNow) tapped()
    Keys.onSpacePressed: if (enabledNow) tapped()
    StyledText {
        id: btnText
        x: btn.flat ? 0 : 14
        anchors.verticalCenter: parent.verticalCenter
        width: btn.wrap ? btn.width - x : Math.min(implicitWidth, btn.width - 8)
        role: "reportAction"; context: OnbPalette.context; tint: btn.flat ? OnbPalette.accent : OnbPalette.page
        text: btn.label
        wrapMode: btn.wrap ? Text.Wrap : Text.NoWrap
        elide: btn.wrap ? Text.ElideNone : Text.ElideRight
    }
    Rectangle {
        visible: btn.activeFocus
        anchors.fill: parent; anchors.margins: -3
        radius: btn.radius + 3; color: "transparent"; border.width: 2; border.color: OnbPalette.accent
    }
    MouseArea { anchors.fill: parent; enabled: btn.enabledNow; cursorShape: Qt.PointingHandCursor; onClicked: btn.tapped() }
}
