pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.CustomerQuestions

// A ledger's closing on a day, or one figure of a period: the date or period control, then the card with
// the figure, its side and basis, and the doors to the snapshot and the full ledger.
//   companyGuid, companyName, ledgerGuid, label, toYmd, fromYmd, measure, listingId, title, call: as sent.
Rectangle {
    id: screen
    objectName: "ledgerClosingQuestionScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string ledgerGuid
    property string label
    property string ledgerName
    property string toYmd
    property string fromYmd
    property string measure
    property string listingId
    property string title
    property var call: undefined
    property var api: undefined
    readonly property var ctx: AppTypography.context
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    color: AppColors.page

    LedgerClosingQuestionScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    function open() {
        viewState.open({ companyGuid: companyGuid, companyName: companyName, ledgerGuid: ledgerGuid, label: label,
                         ledgerName: ledgerName, toYmd: toYmd, fromYmd: fromYmd, measure: measure,
                         listingId: listingId, title: title, call: call, api: api })
    }
    Component.onCompleted: open()
    Component.onDestruction: viewState.setShown(false)
    onLedgerGuidChanged: if (viewState.shown) open()
    onToYmdChanged: if (viewState.shown) open()
    onFromYmdChanged: if (viewState.shown) open()
    onMeasureChanged: if (viewState.shown) open()

    ListModel {
        id: infoAction
        ListElement { name: "ledger-closing-about"; label: "How is this worked out?"; kind: "info" }
    }
    component Line: VText {
        property var style: AppTypography.caption(screen.ctx)
        width: parent ? parent.width : 0
        font: style.font; color: style.color; wrapMode: Text.Wrap
    }

    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar {
            look: QbLooks.bar
            title: viewState.title
            titleName: "ledgerClosingTitle"
            actions: viewState.hasInformation ? infoAction : null
            onTriggered: viewState.about()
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
                Line { objectName: "ledgerClosingCompany"; text: viewState.companyName }
                Line { objectName: "ledgerClosingLedger"; text: viewState.ledgerName; style: AppTypography.title(screen.ctx) }
                BoundLoader {
                    width: parent.width
                    sourceComponent: viewState.period ? periodControl : asOnButton
                }
                Component {
                    id: periodControl
                    FinalDateControl {
                        objectName: "ledgerClosingPeriod"
                        selection: viewState.selection
                        onPeriodChosen: (period) => viewState.changePeriod(period)
                        Component.onCompleted: viewState.attachPeriodControl(controlState)
                    }
                }
                Component {
                    id: asOnButton
                    Item {
                        implicitHeight: asOnAction.implicitHeight
                        Row {
                            spacing: 6
                            QbGlyph { kind: "calendar"; width: 18; height: 18; anchors.verticalCenter: parent.verticalCenter }
                            OnbTextAction {
                                id: asOnAction
                                objectName: "ledgerClosingAsOn"
                                label: viewState.asOnText
                                onTapped: viewState.changeDate()
                            }
                        }
                    }
                }
                Rectangle {
                    objectName: "ledgerClosingLoading"
                    visible: viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading
                    width: parent.width
                    height: 3
                    color: AppColors.accent
                }
                Column {
                    objectName: "ledgerClosingFailed"
                    visible: viewState.status === ScreenState.Failed
                    width: parent.width
                    spacing: 8
                    Line { text: viewState.errorText; style: AppTypography.reportBody(screen.ctx) }
                    RetryAction {
                        objectName: "ledgerClosingRetry"
                        // The kit's text link: its words in the strong label style, underlined in the border colour.
                        readonly property var look: AppTypography.style("labelStrong", AppTypography.context)
                        font: look.font; color: look.color
                        padding: 0; minHeight: 0
                        Rectangle { y: parent.height - 8; width: parent.width; height: 1; color: AppColors.border }
                        onRetried: viewState.retry()
                    }
                }
                OnbCard {
                    objectName: "ledgerClosingCard"
                    visible: viewState.status === ScreenState.Loaded
                    Column {
                        width: parent.width
                        spacing: 8
                        Line { visible: viewState.available; text: viewState.balanceLabel; style: AppTypography.labelStrong(screen.ctx) }
                        Line {
                            objectName: "ledgerClosingFigure"
                            visible: viewState.available
                            text: viewState.figureCompact
                            style: AppTypography.reportHero(screen.ctx, QbKit.heroSize(screen.width))
                        }
                        Flow {
                            visible: viewState.available
                            width: parent.width
                            spacing: 12
                            FittedAmount { objectName: "ledgerClosingExact"; maxWidth: column.width - 32; text: viewState.figureExact }
                            VText {
                                objectName: "ledgerClosingSide"
                                visible: text !== ""
                                readonly property var style: AppTypography.labelStrong(screen.ctx)
                                text: viewState.sideWord
                                font: style.font; color: style.color
                            }
                        }
                        Line {
                            objectName: "ledgerClosingUnavailable"
                            visible: !viewState.available
                            text: viewState.unavailableText
                            style: AppTypography.rowName(screen.ctx)
                        }
                        Line { objectName: "ledgerClosingBasis"; visible: text !== ""; text: viewState.basisLine }
                        Line { objectName: "ledgerClosingFrom"; visible: text !== ""; text: viewState.fromLine }
                        OnbTextAction {
                            objectName: "ledgerClosingSnapshot"
                            visible: viewState.snapshotLabel !== ""
                            label: viewState.snapshotLabel
                            onTapped: viewState.openSnapshot()
                        }
                        Row {
                            visible: viewState.fullLedger
                            spacing: 6
                            QbGlyph { kind: "receipt"; width: 18; height: 18; anchors.verticalCenter: parent.verticalCenter }
                            OnbTextAction { objectName: "ledgerClosingFullLedger"; label: "Open full ledger"; onTapped: viewState.openLedger() }
                        }
                        Line { text: "From synced Tally books. Latest sync date is not available here." }
                    }
                }
            }
        }
    }
}
