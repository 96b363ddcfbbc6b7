import QtQuick
import Velmora

// The outcome of an action, floating at the foot of a workspace page for 4 s; a new one takes the place of
// the one showing.
//   text (nothing shows while empty); error (danger colour, else success);
//   lifted (the page shows a bottom action bar: float above it); textName (objectName of the text).
//   restart(): show afresh for 4 s; expired(): the 4 s are over.
Rectangle {
    id: bar
    property string text: ""
    property bool error: false
    property bool lifted: false
    property string textName: "wsNoticeBarText"
    readonly property real s: AppTypography.scale
    signal expired()
    function restart() { timer.restart() }

    z: 10
    visible: text !== ""
    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottom: parent.bottom
    anchors.bottomMargin: 16 + (lifted ? 76 : 0)
    width: Math.min(parent.width - 32, 560)
    height: label.implicitHeight + 28
    radius: 10
    color: error ? AppColors.dangerFg : AppColors.successFg
    VText {
        id: label
        objectName: bar.textName
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 32
        text: bar.text
        color: AppColors.surface
        font.pixelSize: 13.5 * bar.s
        font.weight: 600
        wrapMode: Text.Wrap
    }
    Timer { id: timer; interval: 4000; onTriggered: bar.expired() }
}
