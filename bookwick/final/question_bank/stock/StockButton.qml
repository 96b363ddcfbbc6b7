import QtQuick
import Velmora
import Velmora.Report

// A button of the stock question pages in the palette they draw in: filled, outlined or plain text.
//   label, tip, outlined, flat, enabledNow, tones (the page colours), ctx; tapped().
Rectangle {
    id: btn
    property string label
    property string tip: ""
    property bool outlined: false
    property bool flat: false
    property bool enabledNow: true
    property var tones
    property var ctx
    signal tapped()
    implicitWidth: btnText.implicitWidth + 28
    implicitHeight: Math.max(40, btnText.implicitHeight + 16)
    radius: 8
    color: outlined || flat ? "transparent" : tones.accent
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
        role: "reportAction"; context: btn.ctx; tint: btn.outlined || btn.flat ? btn.tones.accent : btn.tones.card
        text: btn.label; elide: Text.ElideRight
    }
    Rectangle {
        visible: btn.activeFocus
        anchors.fill: parent; anchors.margins: -3
        radius: btn.radius + 3; color: "transparent"; border.width: 2; border.color: btn.tones.accent
    }
    MouseArea { anchors.fill: parent; enabled: btn.enabledNow; cursorShape: Qt.PointingHandCursor; onClicked: btn.tapped() }
    HoverHandler { id: hover }
    // Made only while hovered: a long list holds many buttons.
    Loader {
        active: btn.tip !== "" && hover.hovered
        sourceComponent: VToolTip { text: btn.tip; visible: true; delay: 500 }
    }
}
