pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit

// The two headline figures of a balance answer ("Money held", "Credit balances"): side by side, stacked
// once the text scale is large.  figures: [{label, compact, exact}]; stacked.
Item {
    id: root
    objectName: "cash-bank-position-figures"
    property var figures: []
    property bool stacked: false
    width: parent ? parent.width : implicitWidth
    implicitHeight: stacked ? column.implicitHeight : row.implicitHeight
    // The page's text context (the cash and bank page passes its light one).
    property var ctx: AppTypography.context

    component Figure: Column {
        id: figure
        property var figureData: ({})
        spacing: 4
        StyledText {
            width: figure.width
            role: "reportBody"; context: root.ctx
            text: figure.figureData.label || ""; wrapMode: Text.Wrap
        }
        StyledText {
            objectName: "cash-bank-figure-" + (figure.figureData.label || "")
            width: figure.width
            role: "reportHero"; context: root.ctx; size: 27
            text: figure.figureData.compact || ""; wrapMode: Text.Wrap
        }
        QbExactAmount { width: figure.width; text: figure.figureData.exact || ""; wrap: true; style: AppTypography.reportExact(root.ctx) }
    }

    Row {
        id: row
        objectName: "cash-bank-figures-row"
        visible: !root.stacked
        width: parent.width
        spacing: 16
        Repeater {
            model: root.stacked ? [] : root.figures
            delegate: Figure { required property var modelData; figureData: modelData; width: (row.width - 16) / 2 }
        }
    }
    Column {
        id: column
        objectName: "cash-bank-figures-column"
        visible: root.stacked
        width: parent.width
        spacing: 12
        Repeater {
            model: root.stacked ? root.figures : []
            delegate: Figure { required property var modelData; figureData: modelData; width: column.width }
        }
    }
}
