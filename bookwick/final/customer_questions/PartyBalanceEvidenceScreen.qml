pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Stories
import Velmora.Final.CustomerQuestions

// One party's balance proved by its ledger story, voucher-wise, each voucher opening. Drawn in the app theme.
//   companyGuid, companyName, asOnYmd, questionId, side, rowJson (the party's row), call.
Rectangle {
    id: screen
    objectName: "partyBalanceEvidenceScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string asOnYmd
    property string questionId
    property string side
    property string rowJson
    property var call: undefined
    readonly property var ctx: AppTypography.context
    // The theme's colours.
    readonly property var c: AppColors
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    color: c.page

    PartyBalanceEvidenceScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, asOnYmd: asOnYmd,
                                            questionId: questionId, side: side, rowJson: rowJson, call: call })
    Component.onDestruction: viewState.setShown(false)

    component Line: StyledText {
        role: "reportBody"
        context: screen.ctx
        width: parent ? parent.width : 0
        wrapMode: Text.Wrap
    }
    component Message: Column {
        property string text
        width: parent ? parent.width : 0
        spacing: 8
        Line { width: parent.width; horizontalAlignment: Text.AlignHCenter; text: parent.text }
        RetryAction {
            objectName: "balanceEvidenceRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            // The balance pages' filled button.
            readonly property var look: AppTypography.style("reportAction", screen.ctx, screen.c.card)
            font: look.font; color: look.color
            fill: screen.c.accent; radius: 8; padding: 14; minHeight: 40
            onRetried: viewState.retry()
        }
    }

    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar {
            ownLook: true
            fill: screen.c.page; lineColor: screen.c.border; accent: screen.c.accent
            backStyle: AppTypography.style("reportAction", screen.ctx, screen.c.accent, undefined, undefined, Font.Normal)
            titleStyle: AppTypography.style("reportTitle", screen.ctx, undefined, undefined, undefined, Font.Normal)
            backOutlined: true; infoName: "balanceInfo"; z: 2
            height: AppTypography.scale > 1.3 ? 112 : 64
            title: "Balance evidence"
            titleName: "balanceEvidenceTitle"
        }
        reportState: viewState
        inlineStates: true

        Flickable {
            anchors.fill: parent
            contentHeight: column.height + 32
            clip: true
            Column {
                id: column
                width: screen.bodyWidth
                x: (screen.width - width) / 2
                y: 16
                spacing: 10
                Line { objectName: "balanceEvidenceCompany"; text: viewState.companyName }
                Line { objectName: "balanceEvidenceLedger"; role: "reportTitle"; text: viewState.ledgerName }
                Line { text: viewState.asOnLine }
                Line { objectName: "balanceEvidenceEntries"; visible: text !== ""; text: viewState.entriesLine }
                Message {
                    objectName: "balanceEvidenceFailed"
                    visible: viewState.status === ScreenState.Failed
                    text: viewState.errorText
                }
                BusyIndicator {
                    anchors.horizontalCenter: parent.horizontalCenter
                    running: visible
                    visible: viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading
                }
                Message {
                    objectName: "balanceEvidenceUnavailable"
                    visible: viewState.status === ScreenState.Loaded && viewState.unavailableText !== ""
                    text: viewState.unavailableText
                }
                Line {
                    objectName: "balanceEvidenceUnreconciled"
                    visible: viewState.status === ScreenState.Loaded && viewState.unavailableText === "" && !viewState.reconciled
                    text: "This breakdown could not be reconciled."
                }
                LedgerStory {
                    objectName: "balanceEvidenceStory"
                    visible: viewState.status === ScreenState.Loaded && viewState.reconciled
                    width: parent.width
                    storyState: viewState.storyState
                    ctx: screen.ctx
                    tones: screen.c
                }
            }
        }
    }
}
