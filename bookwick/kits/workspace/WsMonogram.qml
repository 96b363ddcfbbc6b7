import QtQuick
import Velmora
import Velmora.WorkspaceKit

// A rounded square holding a name's initials, in the name's tint (grey when muted) or, with `brand`,
// on the brand gradient in white.
//   name (text), muted (bool), brand (bool), side, radius, fontSize (before text scale), letterSpacing.
Item {
    id: mono
    property string name: ""
    property bool muted: false
    property bool brand: false
    property real side: 36
    property real radius: 11
    property real fontSize: 13
    property real letterSpacing: -0.2
    readonly property var tint: WsDecor.monogramTint(name, muted, WsPaint.dark)
    readonly property color fill: tint.fill
    readonly property color ink: brand ? WsPaint.onAccent : tint.ink
    implicitWidth: side
    implicitHeight: side

    Rectangle {
        visible: !mono.brand
        anchors.fill: parent
        radius: mono.radius
        color: mono.fill
    }
    WsBrandFill {
        visible: mono.brand
        anchors.fill: parent
        radius: mono.radius
    }
    VText {
        objectName: "wsMonogramText"
        anchors.centerIn: parent
        text: WsPaint.initials(mono.name)
        color: mono.ink
        font.pixelSize: mono.fontSize * AppTypography.scale
        font.weight: 800
        font.letterSpacing: mono.letterSpacing
    }
}
