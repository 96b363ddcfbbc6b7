pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Receivables

// The bill-age bar: one segment per band above 0.004 rupees, in band order, sharing the width by whole
// paise, 1.5 apart; read aloud as one label.
//   segments: [{band, share}]; spoken; barHeight.
Rectangle {
    id: bar
    property var segments: []
    property string spoken
    property real barHeight: 12
    width: parent ? parent.width : 0
    height: barHeight
    radius: 3
    color: AppColors.track
    clip: true
    Accessible.role: Accessible.Graphic
    Accessible.name: spoken
    readonly property real gaps: Math.max(0, segments.length - 1) * 1.5
    Row {
        anchors.fill: parent
        spacing: 1.5
        Repeater {
            model: bar.segments
            Rectangle {
                required property var modelData
                objectName: "bill-age-segment-" + modelData.band
                width: Math.max(0, (bar.width - bar.gaps) * modelData.share)
                height: bar.height
                color: ReceivablesHomeKit.bandColour(modelData.band, AppTypography.isDark)
                Accessible.ignored: true
            }
        }
    }
}
