pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.CustomerAnalysis

// The S6 card: the credit-note rate of the latest and an earlier period on one scale, the latest credit
// notes against gross sales, the way on to the vouchers, and the worked sum in its "About" sheet.
//   page: the CustomerAnalysisPageState; fullReport (exact amounts, the earlier vouchers); deckHeader (on the
//   findings deck: the card carries the deck's heading and position, "" for none).
Column {
    id: root
    property var page: null
    property bool fullReport: true
    property bool deckHeader: false
    property string position: ""
    readonly property var view: swipe.view
    readonly property var explanation: swipe.explanation
    objectName: "credit-note-swipe"
    width: parent ? parent.width : 0
    spacing: 12

    CreditNoteSwipeState { id: swipe; page: root.page; fullReport: root.fullReport; deckHeader: root.deckHeader; position: root.position }

    FinalComparisonDateControl {
        objectName: "credit-notes-dates"
        visible: swipe.datesMain.chosen
        width: root.width
        compare: true
        selection: swipe.datesMain
        comparison: swipe.datesComparison
        onMainChosen: (period) => swipe.applyMain(period)
        onComparisonChosen: (period) => swipe.applyComparison(period)
    }
    Item { visible: swipe.datesMain.chosen; width: 1; height: 6 }
    Item {
        objectName: "credit-notes-deck-heading"
        visible: root.deckHeader
        width: root.width
        height: visible ? Math.max(deckHeading.implicitHeight, deckPosition.implicitHeight) : 0
        StyledText {
            id: deckHeading
            width: parent.width - deckPosition.implicitWidth - 8
            role: "reportSection"
            wrapMode: Text.Wrap
            text: "Velmora’s Analysis"
        }
        StyledText {
            id: deckPosition
            objectName: "credit-notes-deck-position"
            anchors.right: parent.right
            visible: text !== ""
            role: "reportBody"
            text: root.position
        }
    }
    Rectangle {
        width: root.width
        height: card.implicitHeight + 32
        radius: 16
        color: AppColors.card
        Column {
            id: card
            x: 16; y: 16
            width: parent.width - 32
            spacing: 12
            ProgressBar { visible: swipe.loading; width: parent.width; indeterminate: true }
            Column {
                visible: swipe.errorText !== ""
                width: parent.width
                spacing: 8
                StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: swipe.errorText }
                // As tall as its words, in the reports' action style.
                RetryAction {
                    objectName: "credit-notes-try-again"
                    readonly property var look: AppTypography.style("reportAction", AppTypography.context, AppColors.accent)
                    font: look.font; color: look.color
                    padding: 0; minHeight: 0; height: implicitHeight - 16
                    onRetried: swipe.retry()
                }
            }
            Item {
                width: parent.width
                height: Math.max(question.implicitHeight, 44)
                StyledText {
                    id: question
                    width: parent.width - 52
                    anchors.verticalCenter: parent.verticalCenter
                    role: "reportBody"; wrapMode: Text.Wrap
                    text: "Have Credit Notes grown relative to this customer’s Sales?"
                }
                Item {
                    objectName: "credit-notes-about"
                    anchors.right: parent.right
                    width: 44; height: 44
                    QbGlyph { kind: "info"; color: AppColors.accent; width: 18; height: 18; anchors.centerIn: parent }
                    VTapArea { Accessible.name: "About Sales & Credit Notes"; onTapped: explanationSheet.open() }
                }
            }
            StyledText { objectName: "credit-notes-direction"; width: parent.width; role: "reportTitle"; wrapMode: Text.Wrap; text: root.view.answer || "" }
            Column {
                visible: root.view.linesReady === true
                width: parent.width
                spacing: 18
                StyledText { role: "reportSection"; text: "Credit Notes ÷ gross Sales" }
                ShareLine { objectName: "credit-notes-earlier-line"; line: root.view.priorLine || ({}); lineColor: AppColors.muted }
                ShareLine { objectName: "credit-notes-latest-line"; line: root.view.currentLine || ({}); lineColor: AppColors.accent }
                StyledText { role: "reportChart"; text: root.view.axis || "" }
            }
            Repeater {
                model: root.view.linesReady === true ? [] : [root.view.rateNote, root.view.currentRate, root.view.priorRate]
                delegate: StyledText {
                    required property var modelData
                    required property int index
                    visible: (modelData || "") !== ""
                    width: card.width; wrapMode: Text.Wrap
                    role: index === 1 ? "reportName" : "reportBody"
                    text: modelData || ""
                }
            }
            StyledText { visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: root.view.priorNote || "" }
            Item { width: 1; height: 24 }
            Rectangle { width: parent.width; height: 1; color: AppColors.border }
            Flow {
                width: parent.width
                spacing: 4
                StyledText { role: "reportName"; text: root.view.compactNotes || "" }
                StyledText { role: "reportBody"; text: " Credit Notes on " }
                StyledText { role: "reportName"; text: root.view.compactGross || "" }
                StyledText { role: "reportBody"; text: " gross Sales." }
            }
            StyledText { visible: text !== ""; width: parent.width; role: "reportExact"; wrapMode: Text.Wrap; text: root.view.exactLine || "" }
            StyledText { visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: root.view.currentNote || "" }
            VButton {
                objectName: "credit-notes-open-vouchers"; look: voucherLook; visible: root.view.openCurrent === true
                text: "See items & Credit Notes →"; accessibleName: "See items & Credit Notes"; active: !swipe.loading
                onTapped: swipe.openVouchers("current")
            }
            VButton {
                objectName: "credit-notes-open-earlier-vouchers"; look: voucherLook; visible: root.view.openPrior === true
                text: "See earlier Credit Notes →"; accessibleName: "See earlier Credit Notes"; active: !swipe.loading
                onTapped: swipe.openVouchers("prior")
            }
        }
    }

    BottomSheet {
        id: explanationSheet
        objectName: "credit-notes-sheet"
        sheetColor: AppColors.card
        edgeColor: AppColors.border
        dragHandle: true
        contentItem: ExplanationSheetBody {}
    }

    component ShareLine: Column {
        id: columnDelegate
        property var line: ({})
        property color lineColor
        width: card.width
        spacing: 12
        Item {
            width: parent.width
            height: Math.max(words.implicitHeight, rate.implicitHeight)
            Column {
                id: words
                width: parent.width - rate.width - 12
                StyledText { role: "reportName"; text: columnDelegate.line.word || "" }
                StyledText { width: parent.width; role: "reportChart"; wrapMode: Text.Wrap; text: columnDelegate.line.caption || "" }
            }
            StyledText { id: rate; anchors.right: parent.right; role: "reportName"; text: columnDelegate.line.rateText || "" }
        }
        CreditShareTrackItem {
            width: parent.width
            height: 18
            position: columnDelegate.line.position || 0
            zero: columnDelegate.line.zero || 0
            lineColor: parent.lineColor
            trackColor: AppColors.track
            zeroColor: AppColors.border
        }
    }

    // The links to the vouchers: the report action in the accent at the left, 4 spare at either end, 44 high
    // at least; at half strength while the swipe reads.
    VButtonLook {
        id: voucherLook
        readonly property var style: AppTypography.style("reportAction", AppTypography.context, AppColors.accent,
                                                      undefined, undefined, Font.Normal)
        font: style.font
        color: style.color
        padding: 4
        labelLeft: 0
        verticalPadding: 6
        minHeight: 44
        maxWidth: card.width
        inactiveOpacity: 0.5
    }

    component ExplanationSheetBody: Column {
        objectName: "credit-notes-explanation"
        padding: 16
        spacing: 12
        width: root.width
        StyledText { role: "reportTitle"; text: root.explanation.title || "" }
        StyledText { width: root.width - 32; role: "reportBody"; wrapMode: Text.Wrap; text: root.explanation.basis || "" }
        Rectangle {
            width: root.width - 32
            height: sum.implicitHeight + 32
            radius: 16
            color: AppColors.fill
            Column {
                id: sum
                x: 16; y: 16
                width: parent.width - 32
                spacing: 12
                Repeater {
                    model: root.explanation.rows || []
                    delegate: Item {
                        id: rowDelegate
                        required property var modelData
                        width: sum.width
                        height: Math.max(sumLabel.implicitHeight, sumAmount.implicitHeight)
                        StyledText { id: sumLabel; width: parent.width - sumAmount.width - 12; role: rowDelegate.modelData.strong ? "reportSection" : "reportBody"; wrapMode: Text.Wrap; text: rowDelegate.modelData.label }
                        QbExactAmount { id: sumAmount; anchors.right: parent.right; width: implicitWidth; prominent: rowDelegate.modelData.strong; text: rowDelegate.modelData.amount }
                    }
                }
            }
        }
        StyledText { visible: root.explanation.negative === true; width: root.width - 32; role: "reportBody"; wrapMode: Text.Wrap; text: "A negative Credit Note reverses the deduction." }
        StyledText { width: root.width - 32; role: "reportBody"; wrapMode: Text.Wrap; text: "Invoice discounts are already included." }
        StyledText { width: root.width - 32; role: "reportBody"; wrapMode: Text.Wrap; text: "Credit Notes do not by themselves prove that goods came back." }
        StyledText { visible: swipe.sheetTexts.length > 0; role: "reportName"; text: "Read more" }
        Repeater {
            model: swipe.sheetTexts
            delegate: StyledText { required property string modelData; width: root.width - 32; role: "reportBody"; wrapMode: Text.Wrap; text: modelData }
        }
    }
}
