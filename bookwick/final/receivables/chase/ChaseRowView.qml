pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Chase

// One customer of the list: name (with the "Still buying" chip on a Late row), the cue, the notes and the
// order line on the left; the bucket label and the amount block on the right, under the left column when
// the row is narrow or the text large.
Item {
    id: rowView
    property var row: ({})
    signal opened()
    readonly property bool narrow: width < 300 || AppTypography.scale * 14 > 20
    readonly property bool customerKind: row.kind === ChaseListState.CustomerRow
    readonly property color lateInk: AppColors.lateInk
    function tone(name) { return toneFor.colour(name, AppTypography.isDark) }
    ChaseTones { id: toneFor }
    height: body.height + 24
    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }

    Item {
        id: body
        x: 12
        y: 12
        width: parent.width - 24
        height: rowView.narrow ? left.height + 4 + right.height : Math.max(left.height, right.height)
        Column {
            id: left
            width: rowView.narrow ? body.width : body.width / 2
            spacing: 3
            Flow {
                width: parent.width
                spacing: 6
                StyledText { role: "reportName"; text: rowView.row.name || ""; width: Math.min(implicitWidth, left.width); wrapMode: Text.Wrap }
                Rectangle {
                    visible: rowView.row.chip === true
                    width: chipText.implicitWidth + 12
                    height: chipText.implicitHeight + 4
                    radius: height / 2
                    color: Qt.rgba(rowView.lateInk.r, rowView.lateInk.g, rowView.lateInk.b, 0.08)
                    StyledText { id: chipText; anchors.centerIn: parent; role: "caption"; tint: rowView.lateInk; text: "Still buying" }
                }
            }
            StyledText {
                width: parent.width
                wrapMode: Text.Wrap
                role: "caption"
                weight: rowView.row.cueLate ? Font.Bold : Font.Normal
                tint: rowView.row.cueLate ? rowView.lateInk : AppColors.muted
                text: rowView.row.cue || ""
            }
            StyledText {
                objectName: "chase-row-tds-" + (rowView.row.guid || "")
                visible: (rowView.row.tds || "").length > 0
                width: parent.width
                wrapMode: Text.Wrap
                role: "caption"
                text: rowView.row.tds || ""
            }
            Repeater {
                model: rowView.row.notes || []
                delegate: StyledText {
                    required property var modelData
                    required property int index
                    objectName: "chase-row-note-" + index + "-" + (rowView.row.guid || "")
                    width: left.width
                    wrapMode: Text.Wrap
                    role: "caption"
                    text: modelData
                }
            }
            StyledText {
                visible: (rowView.row.order || "").length > 0
                width: parent.width
                role: "caption"
                tint: AppColors.muted
                text: rowView.row.order || ""
            }
        }
        Row {
            id: right
            x: rowView.narrow ? body.width - width : body.width - width
            y: rowView.narrow ? left.height + 4 : 0
            spacing: 6
            Column {
                spacing: 2
                StyledText {
                    visible: rowView.customerKind
                    anchors.right: parent.right
                    role: "caption"
                    tint: rowView.tone(rowView.row.tone || "muted")
                    text: rowView.row.label || ""
                }
                StyledText { anchors.right: parent.right; role: "reportMetric"; weight: Font.Bold; text: rowView.row.amount || "" }
                QbExactAmount {
                    visible: (rowView.row.exact || "").length > 0
                    anchors.right: parent.right
                    width: implicitWidth
                    align: Text.AlignRight
                    text: rowView.row.exact || ""
                }
            }
            StyledText { anchors.verticalCenter: parent.verticalCenter; role: "reportAction"; tint: AppColors.muted; text: "›" }
        }
    }
    VTapArea { Accessible.name: rowView.row.name || ""; onTapped: rowView.opened() }
}
