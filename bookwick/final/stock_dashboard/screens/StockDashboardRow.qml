pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit

// One ranked row of the stock dashboard: the rank chip, the name and its subtitle, the share bar, the value note,
// the selling rows' snapshot line and "View sales bills", and the figures, beside the name or under it.
//   the row's roles; large (the page's large-text rule); onOpen(key), onSales(key).
Item {
    id: row
    required property string rowKey
    required property int rank
    required property string name
    required property string subtitle
    required property real bar
    required property string valueNote
    required property string snapshotLine
    required property bool salesButton
    required property string figure
    required property string scaleWord
    required property string exactUnder
    required property bool first
    property bool stacked: false
    signal open(string key)
    signal sales(string key)
    objectName: "stock-dashboard-row-" + rowKey
    implicitHeight: body.implicitHeight + 24
    height: implicitHeight

    Rectangle { x: 44; width: parent.width - 44; height: 1; color: AppColors.border; visible: !row.first }
    VTapArea { Accessible.name: row.name; onTapped: row.open(row.rowKey) }
    Row {
        id: body
        y: 12
        width: parent.width
        spacing: 10
        Rectangle {
            width: 30; height: 30; radius: 15
            color: row.first ? Qt.rgba(0.42, 0.27, 0.62, 0.16) : AppColors.track
            StyledText { anchors.centerIn: parent; role: "reportKicker"; text: row.rank }
        }
        Column {
            width: body.width - 30 - 10 - 20 - 10 - (row.stacked ? 0 : figures.width + 10)
            spacing: 4
            StyledText { width: parent.width; role: "rowName"; wrapMode: Text.Wrap; text: row.name }
            StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: row.subtitle; visible: text !== "" }
            Rectangle {
                objectName: "stock-dashboard-bar-" + row.rowKey
                visible: row.bar >= 0
                width: parent.width; height: 4; radius: 2
                color: AppColors.track
                Rectangle { width: parent.width * Math.max(0, row.bar); height: 4; radius: 2; color: AppColors.stockPurple }
            }
            StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: row.valueNote; visible: text !== "" }
            StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: row.snapshotLine; visible: text !== "" }
            OnbTextAction {
                objectName: "stock-dashboard-sales-" + row.rowKey
                visible: row.salesButton
                label: "View sales bills"
                onTapped: row.sales(row.rowKey)
            }
            BoundLoader { active: row.stacked; visible: active; width: parent.width; sourceComponent: figureColumn }
        }
        BoundLoader { id: figures; active: !row.stacked; visible: active; sourceComponent: figureColumn }
        StyledText { width: 20; role: "caption"; text: "›"; size: 20 }
    }
    Component {
        id: figureColumn
        Column {
            spacing: 2
            Row {
                anchors.right: row.stacked ? undefined : parent.right
                spacing: 4
                StyledText { id: mainFigure; objectName: "stock-dashboard-figure-" + row.rowKey; role: "reportMetric"; text: row.figure }
                StyledText { anchors.baseline: mainFigure.baseline; role: "caption"; text: row.scaleWord; visible: text !== "" }
            }
            StyledText {
                anchors.right: row.stacked ? undefined : parent.right
                role: "caption"
                text: row.exactUnder
                width: Math.min(implicitWidth, row.width * 0.5)
                wrapMode: Text.WrapAnywhere
            }
        }
    }
}
