import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.StockDashboard

// Two labelled figures: side by side sharing the width (the second to the end), or one above the other with
// large text. An empty text stays an empty line.
//   firstLabel, firstValue, secondLabel, secondValue, secondColor (optional).
Grid {
    id: facts
    property string firstLabel
    property string firstValue
    property string secondLabel
    property string secondValue
    property var secondColor: undefined
    readonly property bool large: StockKit.largeText(AppTypography.scale)
    width: parent ? parent.width : implicitWidth
    columns: large ? 1 : 2
    spacing: 8
    Column {
        width: facts.large ? facts.width : (facts.width - 8) / 2
        StyledText { width: parent.width; role: "reportBody"; text: facts.firstLabel || " " }
        StyledText { width: parent.width; role: "reportMetric"; wrapMode: Text.Wrap; text: facts.firstValue || " " }
    }
    Column {
        width: facts.large ? facts.width : (facts.width - 8) / 2
        StyledText { width: parent.width; horizontalAlignment: facts.large ? Text.AlignLeft : Text.AlignRight; role: "reportBody"
                     text: facts.secondLabel || " " }
        StyledText { width: parent.width; horizontalAlignment: facts.large ? Text.AlignLeft : Text.AlignRight; role: "reportMetric"
                     tint: facts.secondColor; wrapMode: Text.Wrap; text: facts.secondValue || " " }
    }
}
