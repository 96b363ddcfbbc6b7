import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// A text button of the comparison controls: accent text after an optional 18-px icon, at least 44 high.
//   label, icon, enabledNow, tones, ctx; tapped().
Item {
    id: button
    property string label
    property string icon
    property bool enabledNow: true
    // A page's own palette (FinalDateControl's `tones` and `ctx`); by default the app theme's.
    property var tones: null
    property var ctx: OnbPalette.context
    signal tapped()
    readonly property color accentColor: tones ? tones.accent : OnbPalette.accent
    readonly property var textStyle: OnbPalette.reportAction(ctx, accentColor, true)
    implicitWidth: row.implicitWidth + 16
    implicitHeight: Math.max(44, row.implicitHeight + 12)
    opacity: enabledNow ? 1 : 0.45
    Accessible.role: Accessible.Button
    Accessible.name: label

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        FinalPickerIcon {
            visible: button.icon !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: button.icon
            size: 18
            color: button.accentColor
        }
        VText {
            anchors.verticalCenter: parent.verticalCenter
            text: button.label
            font: button.textStyle.font
            color: button.textStyle.color
            maximumLineCount: 1
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: button.enabledNow
        cursorShape: Qt.PointingHandCursor
        onClicked: button.tapped()
    }
}
