pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.CustomerAnalysis

// The goods that moved this customer's sales, one card each with its effect and why; a tap opens the line.
//   effectRows (the reply's `item_rows`); signal opened(row).
Column {
    id: root
    property var effectRows: []
    signal opened(var row)
    width: parent ? parent.width : 0
    spacing: 8
    Repeater {
        model: root.effectRows
        delegate: Rectangle {
            id: card
            required property var modelData
            readonly property var view: ItemReportTexts.effectRow(modelData)
            objectName: view.key
            width: root.width
            height: cardColumn.implicitHeight + 24
            radius: 12
            color: AppColors.card
            border.color: AppColors.border
            Column {
                id: cardColumn
                x: 12; y: 12
                width: parent.width - 24
                spacing: 4
                Item {
                    width: parent.width
                    height: Math.max(nameText.implicitHeight, effectText.implicitHeight)
                    StyledText { id: nameText; width: parent.width - effectText.width - 12; role: "reportName"; wrapMode: Text.Wrap; text: card.view.name }
                    StyledText { id: effectText; anchors.right: parent.right; role: "reportMetric"; size: 15; weight: Font.Bold; text: card.view.effectText }
                }
                Item {
                    width: parent.width
                    height: Math.max(detailText.implicitHeight, openText.implicitHeight)
                    StyledText { id: detailText; width: parent.width - openText.width - 12; role: "caption"; wrapMode: Text.Wrap; text: card.view.detail }
                    StyledText { id: openText; anchors.right: parent.right; role: "reportAction"; tint: AppColors.accent; text: "Open" }
                }
            }
            VTapArea { Accessible.name: card.view.name; onTapped: root.opened(card.modelData) }
        }
    }
}
