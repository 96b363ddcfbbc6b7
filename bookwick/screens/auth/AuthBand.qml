import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.SignIn

// A notice strip: a rounded box with a small icon and the text beside it, both at the top; the tone
// (AuthBandTone.Info, Warning or Danger) sets the colours.
//   icon (WsIcon name); text; tone.
Rectangle {
    id: band
    objectName: "authBand"
    property string icon: "info"
    property string text
    property int tone: AuthBandTone.Info
    readonly property var look: AuthUi.band(tone, AuthUi.dark)
    implicitHeight: Math.max(mark.height, words.implicitHeight) + 24
    height: implicitHeight
    radius: 12
    color: look.fill

    WsIcon {
        id: mark
        x: 12
        y: 12 + Math.max(0, (words.font.pixelSize * 1.35 - size) / 2)
        name: band.icon
        size: 18
        color: band.look.icon
    }
    VText {
        id: words
        objectName: "authBandText"
        x: mark.x + mark.width + 10
        y: 12
        width: band.width - x - 12
        text: band.text
        wrapMode: Text.Wrap
        lineHeight: 1.35
        font.pixelSize: 13.5 * AppTypography.scale
        color: band.look.text
    }
}
