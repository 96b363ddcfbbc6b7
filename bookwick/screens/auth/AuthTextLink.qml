import QtQuick
import Velmora
import Velmora.SignIn

// A small bold tappable label: blue with an action, grey and inert without one.
//   label; tapActive (false: grey and inert); tapped() on a tap.
Text {
    id: link
    objectName: "authTextLink"
    property string label
    property bool tapActive: false
    signal tapped()
    readonly property bool active: tapActive
    textFormat: Text.PlainText
    text: label
    font.family: "Inter"
    font.pixelSize: 13.5 * AppTypography.scale
    font.weight: Font.Bold
    color: AuthUi.linkColor(active, AuthUi.dark)
    padding: 6
    activeFocusOnTab: active
    Accessible.role: Accessible.Link
    Accessible.name: label

    Rectangle {
        id: ripple
        anchors.fill: parent
        radius: 6
        color: AuthUi.accent
        opacity: tap.pressed ? 0.12 : 0
        Behavior on opacity { NumberAnimation { duration: 120 } }
    }
    VFocusRing {}
    TapHandler {
        id: tap
        enabled: link.active
        onTapped: link.tapped()
    }
    Keys.onSpacePressed: if (link.active) link.tapped()
    Keys.onReturnPressed: if (link.active) link.tapped()
}
