import QtQuick
import Velmora
import Velmora.DashboardCards

// A legend entry of the money-flow chart: a line swatch for a series, a square for a shaded area.
//   colour; label; line.
Row {
    id: legend
    property color colour: AppColors.positiveGreen
    property string label: ""
    property bool line: true
    spacing: 6
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: legend.line ? 14 : 10
        height: legend.line ? 3 : 10
        radius: 2
        color: legend.colour
    }
    VText {
        objectName: "money-flow-legend-label"
        text: legend.label
        font: AppTypography.chartLegendLabel.font
        color: AppTypography.chartLegendLabel.color
    }
}
