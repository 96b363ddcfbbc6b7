pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.BalanceChart
import Velmora.Final.LedgerSnapshot

// One loan ledger over a period, drawn light whatever the app's theme: the closing card, the daily balance
// chart, opening to closing through additions and deductions, the latest entries and the full ledger.
// Texts and figures come worded from the state.
Rectangle {
    id: screen
    objectName: "loanLedgerScreen"
    property alias screenState: viewState
    property string companyGuid
    property string ledgerGuid
    property string fromDate
    property string toDate
    property string fromYmd
    property string toYmd
    property string companyName
    property string ledgerName
    property string label
    property string apiClass
    property var rpc
    property var call
    property var api
    property var ledgerApi
    readonly property var ctx: AppTypography.lightContext
    readonly property color ink: AppColors.lightReportInk
    readonly property color muted: AppColors.lightReportMuted
    readonly property color accent: AppColors.brand
    readonly property color tint: AppColors.lightFill
    readonly property color cardColor: AppColors.lightCard
    readonly property color borderColor: AppColors.lightBorder
    readonly property bool under: AppTypography.scale > 1.3
    readonly property real bodyWidth: Math.min(width, 720) - 32
    readonly property real bodyX: (width - bodyWidth) / 2
    color: AppColors.lightPage

    // A label and its exact amount: beside it up to text scale 1.3, under it above.
    component AmountRow: Item {
        id: amountRow
        property string label
        property string amount
        property bool prominent: false
        property real labelRoom: width
        width: parent ? parent.width : 0
        implicitHeight: (screen.under ? rowLabel.implicitHeight + 12 + rowAmount.implicitHeight
                                      : Math.max(rowLabel.implicitHeight, rowAmount.implicitHeight)) + 24
        readonly property real amountWidth: Math.min(amountMetrics.advanceWidth + 2, width * 0.55)
        TextMetrics { id: amountMetrics; font: AppTypography.reportMetric(screen.ctx).font; text: amountRow.amount }
        VText {
            id: rowLabel
            y: 12
            width: screen.under ? amountRow.labelRoom : amountRow.labelRoom - amountRow.amountWidth - 12
            text: amountRow.label
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: (amountRow.prominent ? AppTypography.reportName(screen.ctx) : AppTypography.reportBody(screen.ctx)).font
            color: screen.ink
        }
        QbExactAmount {
            id: rowAmount
            objectName: "loanAmount"
            x: screen.under ? 0 : amountRow.labelRoom - width
            y: screen.under ? rowLabel.y + rowLabel.implicitHeight + 12 : 12
            width: screen.under ? amountRow.labelRoom : amountRow.amountWidth
            text: amountRow.amount
            prominent: amountRow.prominent
            style: amountRow.prominent ? AppTypography.reportMetric(screen.ctx) : AppTypography.reportExact(screen.ctx)
            wrap: true
            align: screen.under ? Text.AlignLeft : Text.AlignRight
        }
    }
    component Divider: Rectangle { width: parent ? parent.width : 0; height: 1; color: screen.borderColor }
    component TextAction: Item {
        id: action
        property string text
        signal clicked()
        implicitWidth: actionText.implicitWidth + 16
        implicitHeight: Math.max(40, actionText.implicitHeight + 16)
        opacity: enabled ? 1 : 0.45
        Accessible.role: Accessible.Button
        Accessible.name: text
        VText { id: actionText; anchors.centerIn: parent; text: action.text; font: AppTypography.reportAction(screen.ctx).font; color: screen.accent }
        MouseArea { anchors.fill: parent; enabled: action.enabled; onClicked: action.clicked() }
    }

    LoanLedgerScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, ledgerGuid: ledgerGuid, fromDate: fromDate,
                                            toDate: toDate, fromYmd: fromYmd, toYmd: toYmd, companyName: companyName,
                                            ledgerName: ledgerName, label: label, rpc: rpc, call: call, api: api,
                                            ledgerApi: ledgerApi })
    Component.onDestruction: viewState.end()

    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar {
            title: "Loan snapshot"
            dark: false
        }
        reportState: viewState
        inlineStates: true

        Flickable {
            id: flick
            objectName: "loanFlick"
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: parent.width
            contentHeight: body.implicitHeight + 32
            clip: true
            Column {
                id: body
                x: screen.bodyX
                y: 16
                width: screen.bodyWidth
                spacing: 12

                VText { objectName: "loanCompany"; width: parent.width; wrapMode: Text.Wrap; text: viewState.companyName
                        font: AppTypography.reportBody(screen.ctx).font; color: screen.muted }
                VText { objectName: "loanLedgerName"; width: parent.width; wrapMode: Text.Wrap; text: viewState.ledgerName
                        font: AppTypography.reportTitle(screen.ctx).font; color: screen.ink }
                VText { objectName: "loanRootGroup"; visible: text !== ""; width: parent.width; wrapMode: Text.Wrap
                        text: viewState.rootGroup; font: AppTypography.reportBody(screen.ctx).font; color: screen.muted }
                FinalDateControl {
                    objectName: "final-date-applied"
                    width: parent.width
                    rangeKey: "final-date-applied"
                    showShortcuts: true
                    ctx: screen.ctx
                    tones: ({ card: screen.cardColor, border: screen.borderColor, accent: screen.accent, muted: screen.muted, track: screen.borderColor })
                    selection: viewState.periodSelection
                    onPeriodChosen: (period) => viewState.applyPeriod(period)
                }

                ProgressBar { objectName: "loanLoading"; visible: viewState.loading; indeterminate: true; width: parent.width }
                RetryPrompt {
                    objectName: "loanFailed"
                    actionName: "loanRetry"
                    visible: viewState.failed
                    width: parent.width
                    text: "This ledger could not be read."
                    textFont: AppTypography.reportBody(screen.ctx).font
                    textColor: screen.ink
                    actionFont: AppTypography.reportAction(screen.ctx).font
                    actionColor: screen.accent
                    onRetried: viewState.retry()
                }
                VText { objectName: "loanUnavailable"; visible: text !== ""; width: parent.width; wrapMode: Text.Wrap
                        text: viewState.unavailableText; font: AppTypography.reportBody(screen.ctx).font; color: screen.ink }

                Column {
                    objectName: "loanContent"
                    visible: viewState.available
                    width: parent.width
                    spacing: 12

                    Rectangle {
                        width: parent.width
                        height: closing.implicitHeight + 32
                        radius: 16
                        color: screen.tint
                        Column {
                            id: closing
                            x: 16; y: 16
                            width: parent.width - 32
                            spacing: 6
                            VText { text: viewState.closingLabel; width: parent.width; wrapMode: Text.Wrap
                                    font: AppTypography.reportSection(screen.ctx).font; color: screen.ink }
                            VText { objectName: "loan-closing-hero"; width: parent.width; wrapMode: Text.WrapAnywhere
                                    text: viewState.closingCompact
                                    font: AppTypography.reportHero(screen.ctx, viewState.heroSize(screen.width)).font
                                    color: screen.ink }
                            QbExactAmount { objectName: "loanClosingExact"; width: parent.width; text: viewState.closingDisplayExact
                                            style: AppTypography.reportExact(screen.ctx) }
                            VText { visible: text !== ""; text: viewState.balanceSideLabel; font: AppTypography.reportBody(screen.ctx).font; color: screen.muted }
                            VText { text: viewState.asOnText; font: AppTypography.reportBody(screen.ctx).font; color: screen.muted }
                            AmountRow { objectName: "loanPeriodChange"; visible: viewState.changeLabel !== ""; label: viewState.changeLabel
                                        amount: viewState.changeAmount }
                        }
                    }

                    LedgerBalanceChart { width: parent.width; light: true; chartState: viewState.chart }

                    Divider {}
                    AmountRow { label: "Opening balance"; amount: viewState.openingAmount; prominent: true }
                    Divider {}
                    Repeater {
                        model: viewState.movement
                        delegate: Item {
                            id: moveRow
                            required property int index
                            required property string rowKey
                            required property string label
                            required property string amountText
                            required property bool heading
                            required property bool tappable
                            objectName: rowKey
                            width: body.width
                            height: heading ? headingText.implicitHeight + 8 : line.implicitHeight
                            VText { id: headingText; visible: moveRow.heading; y: 4; text: moveRow.label
                                    font: AppTypography.weighted(AppTypography.title(screen.ctx, 16), 600).font; color: screen.ink }
                            AmountRow {
                                id: line
                                visible: !moveRow.heading
                                x: 12
                                width: parent.width - 12
                                labelRoom: width - 28
                                label: moveRow.label
                                amount: moveRow.amountText
                            }
                            VText { visible: !moveRow.heading; objectName: "loanMovementChevron"; x: parent.width - 20; y: 12; width: 20
                                    horizontalAlignment: Text.AlignRight; text: "\u203A"; font.family: "DejaVu Sans"; font.pixelSize: 20
                                    color: screen.accent }
                            MouseArea { anchors.fill: parent; enabled: moveRow.tappable; onClicked: viewState.openMovement(moveRow.index) }
                        }
                    }
                    Divider {}
                    AmountRow { label: "Closing balance"; amount: viewState.closingAmount; prominent: true }
                    Divider {}

                    Item {
                        width: parent.width
                        height: Math.max(latestHeading.implicitHeight, showAll.implicitHeight)
                        VText { id: latestHeading; anchors.verticalCenter: parent.verticalCenter; text: "Latest activity"
                                font: AppTypography.reportSection(screen.ctx).font; color: screen.ink }
                        TextAction { id: showAll; objectName: "loanShowAll"; anchors.right: parent.right; text: "Show all"
                                     onClicked: viewState.openFullLedger() }
                    }
                    VText { objectName: "loanNoActivity"; visible: viewState.noActivity; text: "No entries in this period."
                            font: AppTypography.reportBody(screen.ctx).font; color: screen.muted }
                    Repeater {
                        model: viewState.activity
                        delegate: Column {
                            id: tile
                            required property string rowKey
                            required property string voucherGuid
                            required property string label
                            required property string amountText
                            required property string dateText
                            required property string voucherText
                            required property string ledgerName
                            required property string narration
                            property bool open: false
                            objectName: rowKey
                            width: body.width
                            Item {
                                width: parent.width
                                height: tileHead.implicitHeight
                                Column {
                                    id: tileHead
                                    width: parent.width
                                    AmountRow { label: tile.label; amount: tile.amountText; prominent: true; labelRoom: width - 28 }
                                    VText { text: tile.dateText; font: AppTypography.caption(screen.ctx).font
                                            color: screen.muted }
                                }
                                VText { x: parent.width - 20; y: 12; width: 20; horizontalAlignment: Text.AlignRight
                                        text: tile.open ? "\u2303" : "\u2304"; font.family: "DejaVu Sans"; font.pixelSize: 16; color: screen.muted }
                                MouseArea { objectName: "loanActivityToggle"; anchors.fill: parent; onClicked: tile.open = !tile.open }
                            }
                            Column {
                                visible: tile.open
                                width: parent.width
                                topPadding: 6
                                spacing: 4
                                VText { width: parent.width; wrapMode: Text.Wrap; text: tile.voucherText; font: AppTypography.reportBody(screen.ctx).font; color: screen.ink }
                                VText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: tile.ledgerName
                                        font: AppTypography.reportBody(screen.ctx).font; color: screen.ink }
                                VText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: tile.narration; textFormat: Text.PlainText
                                        font: AppTypography.reportBody(screen.ctx).font; color: screen.muted }
                                TextAction { objectName: "loanOpenVoucher"; text: "Open voucher"; enabled: !viewState.openingVoucher
                                             onClicked: viewState.openVoucherTapped(tile.voucherGuid) }
                            }
                            Divider {}
                        }
                    }

                    Rectangle {
                        objectName: "loanOpenFullLedger"
                        width: parent.width
                        height: Math.max(48, fullText.implicitHeight + 20)
                        radius: 12
                        color: screen.accent
                        Accessible.role: Accessible.Button
                        Accessible.name: fullText.text
                        VText { id: fullText; anchors.centerIn: parent; text: "Open full ledger"
                                font: AppTypography.reportAction(screen.ctx).font; color: screen.cardColor }
                        MouseArea { anchors.fill: parent; onClicked: viewState.openFullLedger() }
                    }

                    Column {
                        id: about
                        objectName: "loan-about-figures"
                        property bool open: false
                        width: parent.width
                        spacing: 6
                        Item {
                            width: parent.width
                            height: Math.max(44, aboutTitle.implicitHeight + 16)
                            VText { id: aboutTitle; anchors.verticalCenter: parent.verticalCenter; text: "About these figures"
                                    font: AppTypography.reportAction(screen.ctx).font; color: screen.accent }
                            MouseArea { objectName: "loanAboutToggle"; anchors.fill: parent; onClicked: about.open = !about.open }
                        }
                        Repeater {
                            model: about.open ? viewState.aboutLines : []
                            VText { required property string modelData; width: about.width; wrapMode: Text.Wrap; textFormat: Text.PlainText
                                    text: modelData; font: AppTypography.caption(screen.ctx).font
                                    color: screen.muted }
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "loanSnack"
        visible: viewState.snackText !== ""
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 32, 560)
        height: snackText.implicitHeight + 24
        radius: 8
        color: screen.ink
        VText { id: snackText; x: 16; y: 12; width: parent.width - 32; wrapMode: Text.Wrap; text: viewState.snackText; color: screen.cardColor
                font: AppTypography.reportBody(screen.ctx).font }
    }
}
