import QtQuick
import Velmora
import Velmora.Report

// A button of the balance pages in the palette they draw in: filled, or outlined.
//   label, tip, outlined, enabledNow, tones (the page colours), ctx; tapped().
Rectangle {
    id: btn
    property string label
    property string tip: ""
    property bool outlined: false
    property bool enabledNow: true
    property var tones
    property var ctx
    signal tapped()
    implicitWidth: btnText.implicitWidth + 28
    implicitHeight: Math.max(40, btnText.implicitHeight + 16)
    radius: 8
    color: outlined ? "transparent" : tones.accent
    border.color: outlined ? tones.accent : "transparent"
    opacity: enabledNow ? 1 : 0.4
    activeFocusOnTab: enabledNow
    Accessible.role: Accessible.Button
    Accessible.name: tip !== "" ? tip : label
    Keys.onReturnPressed: if (enabledNow) tapped()
    Keys.onSpacePressed: if (enabledNow) tapped()
    StyledText {
        id: btnText
        anchors.centerIn: parent
        width: Math.min(implicitWidth, btn.width - 16)
        role: "reportAction"; context: btn.ctx; tint: btn.outlined ? btn.tones.accent : btn.tones.card
        text: btn.label; elide: Text.ElideRight
    }
    Rectangle {
        visible: btn.activeFocus
        anchors.fill: parent; anchors.margins: -3
        radius: btn.radius + 3; color: "transparent"; border.width: 2; border.color: btn.tones.accent
    }
    MouseArea { anchors.fill: parent; enabled: btn.enabledNow; cursorShape: Qt.PointingHandCursor; onClicked: btn.tapped() }
    HoverHandler { id: hover }
    VToolTip { text: btn.tip; visible: btn.tip !== "" && hover.hovered; delay: 500 }
}
