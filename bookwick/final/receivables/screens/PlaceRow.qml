pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit

// One place or customer row: the name with its lines under it, the figures at the right and a chevron.
//   lineKey, label, detail (the lines under the name), value (compact), amount (exact), suffix; tapped().
Item {
    id: row
    property string lineKey
    property string label
    property string detail
    property string value
    property string amount
    property string suffix
    signal tapped()
    objectName: lineKey
    width: parent ? parent.width : 0
    height: (stacked ? names.height + 4 + figures.height : Math.max(names.height, figures.height)) + 24
    readonly property bool stacked: AppTypography.scale > 1.3 || width < 360
    Rectangle { width: parent.width; height: 1; color: AppColors.border }
    Column {
        id: names
        x: 16; y: 12
        width: row.stacked ? parent.width - 56 : parent.width * 0.55 - 16
        spacing: 2
        StyledText { width: parent.width; role: "reportName"; wrapMode: Text.Wrap; text: row.label }
        StyledText { visible: text !== ""; width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: row.detail }
    }
    Column {
        id: figures
        x: row.stacked ? 16 : parent.width * 0.55
        y: row.stacked ? names.y + names.height + 4 : 12
        width: row.stacked ? parent.width - 56 : parent.width * 0.45 - 40
        spacing: 2
        StyledText { visible: text !== ""; width: parent.width; horizontalAlignment: Text.AlignRight; role: "reportName"; text: row.value }
        Row {
            anchors.right: parent.right
            spacing: 6
            QbExactAmount { width: Math.min(implicitWidth, figures.width - sideText.width - 6); wrap: true; text: row.amount }
            StyledText { id: sideText; role: "reportBody"; text: row.suffix }
        }
    }
    StyledText { anchors.right: parent.right; anchors.rightMargin: 14; anchors.verticalCenter: parent.verticalCenter; role: "reportAction"; tint: AppColors.accent; text: "›" }
    VTapArea { Accessible.name: row.label; onTapped: row.tapped() }
}
