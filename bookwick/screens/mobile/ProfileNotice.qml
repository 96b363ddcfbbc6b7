import QtQuick
import Velmora
import Velmora.Account

// The tab's floating notice: a new serial replaces the one showing. An error shows its mark on the danger
// red for 4 s, a success its check on green for 3 s, and a plain notice the standard dark bar for 4 s.
//   text (nothing shows while empty), error, plain, tone (the bar's colour), serial; expired(): its time is over.
Rectangle {
    id: bar
    property string text: ""
    property bool error: false
    property bool plain: false
    property int serial: 0
    readonly property real s: AppTypography.scale
    signal expired()

    z: 10
    visible: text !== ""
    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottom: parent.bottom
    anchors.bottomMargin: 16
    width: Math.min(parent.width - 32, 560)
    height: Math.max(48, row.implicitHeight + 24)
    radius: 10
    property color tone: AppColors.textPrimary
    color: tone
    onSerialChanged: if (text !== "") timer.restart()
    Row {
        id: row
        x: 14
        width: parent.width - 28
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        WsIcon {
            visible: !bar.plain
            anchors.verticalCenter: parent.verticalCenter
            name: bar.error ? "error" : "check"
            size: 18 * bar.s
            color: WsPaint.onAccent
        }
        VText {
            objectName: "profileNoticeText"
            width: parent.width - (bar.plain ? 0 : 28 * bar.s)
            anchors.verticalCenter: parent.verticalCenter
            text: bar.text
            color: WsPaint.onAccent
            font.pixelSize: 13.5 * bar.s
            font.weight: 600
            wrapMode: Text.Wrap
        }
    }
    Timer { id: timer; interval: bar.error || bar.plain ? 4000 : 3000; onTriggered: bar.expired() }
}
