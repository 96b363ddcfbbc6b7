pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Chase
import Velmora.Final.Shared

// The Call-today answer: the late money from sales with the sentence and the bar, the customers to call
// with their notes and the reminder button, and what was kept off today's calls.
Column {
    id: answer
    property var viewState
    readonly property var a: viewState.answer
    readonly property color lateInk: tones.colour("overdue", AppTypography.isDark)
    spacing: 12
    ChaseTones { id: tones }
    component Line: StyledText {
        role: "reportBody"
        width: parent ? parent.width : 0
        wrapMode: Text.Wrap
    }

    StockDetailCard {
        objectName: "chase-answer"
        spacing: 6
        Line { role: "reportKicker"; tint: answer.lateInk; text: "Late, from sales" }
        StyledText { role: "reportHero"; size: 28; weight: Font.Bold; text: answer.a.figure || "" }
        QbExactAmount { visible: (answer.a.figureExact || "").length > 0; text: answer.a.figureExact || "" }
        Line { role: "caption"; tint: AppColors.muted; text: answer.a.customersLine || "" }
        Line { objectName: "chase-answer-sentence"; text: answer.a.sentence || "" }
        ChaseBar {
            objectName: "chase-answer-bar"
            visible: (answer.a.bar || []).length > 0
            width: parent.width
            parts: answer.a.bar || []
        }
        Flow {
            visible: (answer.a.legend || []).length > 0
            width: parent.width
            spacing: 12
            Repeater {
                model: answer.a.legend || []
                delegate: Row {
                    id: legendDelegate
                    required property var modelData
                    spacing: 6
                    Rectangle { width: 8; height: 8; anchors.verticalCenter: parent.verticalCenter; color: tones.colour(legendDelegate.modelData.bucket, AppTypography.isDark) }
                    StyledText { role: "caption"; text: legendDelegate.modelData.label + " " + legendDelegate.modelData.amount }
                }
            }
        }
    }

    StockDetailCard {
        objectName: "chase-call-today"
        visible: answer.a.callShown === true
        spacing: 8
        Line { role: "reportName"; weight: Font.Bold; text: "Call today" }
        Line { role: "caption"; tint: AppColors.muted; text: "Most late money from your sales first" }
        Repeater {
            model: answer.a.callRows || []
            delegate: Item {
                id: callRow
                required property var modelData
                objectName: "chase-call-" + modelData.guid
                width: parent ? parent.width : 0
                height: Math.max(callLeft.height, callRight.height) + 12
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
                Column {
                    id: callLeft
                    width: parent.width - callRight.width - 8
                    spacing: 2
                    Line { role: "reportName"; weight: Font.Bold; text: callRow.modelData.name }
                    Line { role: "caption"; weight: Font.Bold; tint: answer.lateInk; text: callRow.modelData.lateLine }
                    Line { role: "caption"; text: callRow.modelData.payment }
                    Repeater {
                        model: callRow.modelData.notes
                        delegate: StyledText {
                            required property var modelData
                            required property int index
                            objectName: "chase-call-note-" + index + "-" + callRow.modelData.guid
                            width: callLeft.width
                            wrapMode: Text.Wrap
                            role: "caption"
                            text: modelData
                        }
                    }
                    Line { objectName: "chase-call-journal-" + callRow.modelData.guid; visible: text.length > 0; role: "caption"; text: callRow.modelData.journal }
                    Line { objectName: "chase-call-tds-" + callRow.modelData.guid; visible: text.length > 0; role: "caption"; weight: Font.DemiBold; text: callRow.modelData.tds }
                    Line { objectName: "chase-call-sale-" + callRow.modelData.guid; visible: text.length > 0; role: "caption"; text: callRow.modelData.sale }
                }
                Row {
                    id: callRight
                    anchors.right: parent.right
                    spacing: 6
                    Column {
                        StyledText { anchors.right: parent.right; role: "reportMetric"; size: 14; weight: Font.Bold; text: callRow.modelData.figure }
                        QbExactAmount {
                            visible: callRow.modelData.exact.length > 0
                            anchors.right: parent.right
                            width: implicitWidth
                            align: Text.AlignRight
                            text: callRow.modelData.exact
                        }
                    }
                    StyledText { role: "reportAction"; tint: AppColors.muted; text: "›" }
                }
                VTapArea { Accessible.name: callRow.modelData.name; onTapped: answer.viewState.openRow(callRow.modelData.guid) }
            }
        }
        VButton {
            look: FinalLooks.linkAction
            width: Math.min(implicitWidth, parent.width); wrap: true
            objectName: "chase-call-more"
            visible: (answer.a.moreText || "").length > 0
            text: answer.a.moreText || ""
            onTapped: answer.viewState.showLate()
        }
        Line { objectName: "chase-call-same-day"; visible: text.length > 0; role: "caption"; text: answer.a.sameDayLine || "" }
        VButton {
            role: VButton.Primary; look: FinalLooks.mainAction
            width: Math.min(implicitWidth, parent.width); wrap: true
            objectName: "chase-remind"
            text: "💬 " + (answer.a.remindText || "")
            accessibleName: answer.a.remindText || ""
            onTapped: answer.viewState.remind()
        }
    }

    StockDetailCard {
        objectName: "chase-kept-off"
        visible: answer.a.keptShown === true
        spacing: 8
        Line { role: "reportName"; weight: Font.Bold; text: "Kept off today’s calls" }
        Repeater {
            model: [ { key: "chase-paid-out", row: answer.a.hasPaidOut ? answer.a.paidOut : undefined, action: "paid" },
                     { key: "chase-stuck-row", row: answer.a.hasStuckRow ? answer.a.stuckRow : undefined, action: "stuck" } ]
            delegate: Item {
                id: keptRow
                required property var modelData
                objectName: modelData.key
                visible: modelData.row !== undefined
                width: parent ? parent.width : 0
                height: visible ? Math.max(keptLeft.height, keptRight.height) + 8 : 0
                Column {
                    id: keptLeft
                    width: parent.width - keptRight.width - 8
                    spacing: 2
                    Line { role: "reportName"; weight: Font.Bold; text: keptRow.modelData.row ? keptRow.modelData.row.title : "" }
                    Line { role: "caption"; tint: AppColors.muted; text: keptRow.modelData.row ? keptRow.modelData.row.text : "" }
                }
                Row {
                    id: keptRight
                    anchors.right: parent.right
                    spacing: 6
                    Column {
                        StyledText { anchors.right: parent.right; role: "reportMetric"; weight: Font.Bold; text: keptRow.modelData.row ? keptRow.modelData.row.amount : "" }
                        QbExactAmount {
                            visible: keptRow.modelData.row ? keptRow.modelData.row.exact.length > 0 : false
                            anchors.right: parent.right
                            width: implicitWidth
                            align: Text.AlignRight
                            text: keptRow.modelData.row ? keptRow.modelData.row.exact : ""
                        }
                    }
                    StyledText { role: "reportAction"; tint: AppColors.muted; text: "›" }
                }
                VTapArea {
                    Accessible.name: keptRow.modelData.row ? keptRow.modelData.row.title : ""
                    onTapped: keptRow.modelData.action === "stuck" ? answer.viewState.showStuck() : answer.viewState.openPaidOut()
                }
            }
        }
    }
}
