pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.CustomerQuestions

// The last entry, receipt or payment of a ledger on or before a day: the day card with every voucher of
// that day, the as-on bar and the basis. The state words every line; this lays them out.
//   kind, wording, companyGuid, companyName, ledgerName, ledgerGuid, asOnYmd, call: as the openers send them.
Rectangle {
    id: screen
    objectName: "latestLedgerDayScreen"
    property alias screenState: viewState
    property string kind
    property string wording
    property string companyGuid
    property string companyName
    property string ledgerName
    property string ledgerGuid
    property string asOnYmd
    property var call: undefined
    property var api: undefined
    readonly property var ctx: AppTypography.context
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    readonly property bool wideRows: bodyWidth >= 300 && AppTypography.scale <= 1.3
    color: AppColors.page

    LatestLedgerDayScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ kind: kind, wording: wording, companyGuid: companyGuid, companyName: companyName,
                                            ledgerName: ledgerName, ledgerGuid: ledgerGuid, asOnYmd: asOnYmd, call: call,
                                            api: api })
    Component.onDestruction: viewState.setShown(false)

    ListModel {
        id: barActions
        ListElement { name: "latest-day-about"; label: "About this answer"; kind: "info" }
    }
    component Line: VText {
        property var style: AppTypography.reportBody(screen.ctx)
        width: parent ? parent.width : 0
        font: style.font; color: style.color; wrapMode: Text.Wrap
    }

    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar {
            look: QbLooks.bar
            title: viewState.title
            titleName: "latestDayTitle"
            actions: barActions
            onTriggered: viewState.about()
        }
        reportState: viewState
        inlineStates: true

        Flickable {
            id: body
            objectName: "latestDayBody"
            anchors.fill: parent
            contentHeight: column.height + 32
            clip: true
            Column {
                id: column
                width: screen.bodyWidth
                x: (screen.width - width) / 2
                y: 16
                spacing: 10
                Line { objectName: "latestDayCompany"; text: viewState.companyName; style: AppTypography.reportName(screen.ctx) }
                Line { objectName: "latestDayQuestion"; text: viewState.question; style: AppTypography.reportTitle(screen.ctx) }
                Line { objectName: "latestDayParty"; text: viewState.partyName }
                Item {
                    width: parent.width
                    height: Math.max(asOn.implicitHeight, change.implicitHeight)
                    QbGlyph { id: calendar; kind: "calendar"; width: 18; height: 18; anchors.verticalCenter: parent.verticalCenter }
                    VText {
                        id: asOn
                        objectName: "latestDayAsOn"
                        x: calendar.width + 8
                        width: parent.width - x - change.width - 8
                        anchors.verticalCenter: parent.verticalCenter
                        readonly property var style: AppTypography.reportBody(screen.ctx)
                        text: viewState.asOnLine
                        font: style.font; color: style.color; wrapMode: Text.Wrap
                    }
                    OnbTextAction {
                        id: change
                        objectName: "latestDayChange"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        label: "Change"
                        onTapped: viewState.changeDate()
                    }
                }
                Rectangle {
                    objectName: "latestDayLoading"
                    visible: viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading
                    width: parent.width
                    height: 3
                    color: AppColors.accent
                }
                OnbCard {
                    objectName: "latestDayUnanswered"
                    visible: viewState.status === ScreenState.Failed
                             || (viewState.status === ScreenState.Loaded && !viewState.answered)
                    Column {
                        width: parent.width
                        spacing: 8
                        Line {
                            objectName: "latestDayMessage"
                            style: AppTypography.reportName(screen.ctx)
                            text: viewState.status === ScreenState.Failed ? viewState.errorText : viewState.unansweredText
                        }
                        RetryAction {
                            objectName: "latestDayRetry"
                            visible: viewState.status === ScreenState.Failed
                            // The kit's text link: its words in the strong label style, underlined in the border colour.
                            readonly property var look: AppTypography.style("labelStrong", AppTypography.context)
                            font: look.font; color: look.color
                            padding: 0; minHeight: 0
                            Rectangle { y: parent.height - 8; width: parent.width; height: 1; color: AppColors.border }
                            onRetried: viewState.retry()
                        }
                    }
                }
                OnbCard {
                    objectName: "latestDayCard"
                    visible: viewState.answered
                    padding: 0
                    Column {
                        width: parent.width
                        Column {
                            x: 16
                            width: parent.width - 32
                            topPadding: 14
                            bottomPadding: 14
                            spacing: 6
                            Rectangle { width: 42; height: 4; radius: 2; color: AppColors.base(viewState.family) }
                            Line { text: "LATEST BY VOUCHER DATE"; style: AppTypography.reportKicker(screen.ctx) }
                            Line {
                                objectName: "latestDayHero"
                                text: viewState.heroDate
                                style: AppTypography.reportHero(screen.ctx, QbKit.heroSize(screen.width))
                            }
                            Line { objectName: "latestDayDaysBefore"; text: viewState.daysBefore }
                            Line {
                                objectName: "latestDayTotal"
                                visible: !viewState.entryKind
                                text: viewState.dayCompact
                                style: AppTypography.reportMetric(screen.ctx)
                            }
                            QbExactAmount { objectName: "latestDayTotalExact"; visible: !viewState.entryKind; text: viewState.dayExact }
                            Line { objectName: "latestDayCount"; text: viewState.countLine }
                            Line { objectName: "latestDayBank"; visible: text !== ""; text: viewState.bankLine }
                        }
                        Rectangle { width: parent.width; height: 1; color: AppColors.border }
                        Repeater {
                            model: viewState.vouchers
                            delegate: Column {
                                id: voucher
                                required property int index
                                required property string key
                                required property string number
                                required property string type
                                required property string amount
                                required property string side
                                required property string sharedLine
                                required property string moneyLine
                                required property var splitNames
                                required property var splitAmounts
                                required property string remark
                                required property bool cancelsOut
                                objectName: "latest-day-voucher-" + index
                                width: parent.width
                                Rectangle { visible: voucher.index > 0; x: 16; width: parent.width - 16; height: 1; color: AppColors.border }
                                Item {
                                    width: parent.width
                                    height: rowColumn.height + 24
                                    Column {
                                        id: rowColumn
                                        x: 16
                                        y: 12
                                        width: parent.width - 32
                                        spacing: 6
                                        Item {
                                            width: parent.width
                                            height: numberText.implicitHeight
                                            VText {
                                                id: numberText
                                                width: parent.width - 24
                                                readonly property var style: AppTypography.reportName(screen.ctx)
                                                text: voucher.number
                                                font: style.font; color: style.color; wrapMode: Text.Wrap
                                            }
                                            QbGlyph { kind: "open"; width: 16; height: 16; anchors.right: parent.right }
                                        }
                                        // Type at the left and amount at the right of one line, or the amount
                                        // right-aligned under the type when narrow or at large text.
                                        Item {
                                            width: parent.width
                                            height: screen.wideRows ? Math.max(typeText.implicitHeight, amountRow.implicitHeight)
                                                                    : typeText.implicitHeight + 4 + amountRow.implicitHeight
                                            VText {
                                                id: typeText
                                                width: screen.wideRows ? parent.width - amountRow.implicitWidth - 12 : parent.width
                                                readonly property var style: AppTypography.reportBody(screen.ctx)
                                                text: voucher.type
                                                font: style.font; color: style.color; wrapMode: Text.Wrap
                                            }
                                            Row {
                                                id: amountRow
                                                objectName: "latest-day-amount-" + voucher.index
                                                anchors.right: parent.right
                                                y: screen.wideRows ? 0 : typeText.implicitHeight + 4
                                                spacing: 4
                                                FittedAmount { maxWidth: rowColumn.width - 40; prominent: true; text: voucher.amount }
                                                VText {
                                                    visible: voucher.side !== ""
                                                    readonly property var style: AppTypography.reportMetric(screen.ctx)
                                                    text: voucher.side
                                                    font: style.font; color: style.color
                                                }
                                            }
                                        }
                                        Line { visible: voucher.sharedLine !== ""; text: voucher.sharedLine }
                                        Line { objectName: "latest-day-money-" + voucher.index; visible: voucher.moneyLine !== ""; text: voucher.moneyLine }
                                        Rectangle {
                                            objectName: "latest-day-split-" + voucher.index
                                            visible: voucher.moneyLine === "" && voucher.splitNames.length > 0
                                            width: parent.width
                                            height: visible ? splitColumn.height + 16 : 0
                                            radius: 10
                                            color: AppColors.fill
                                            Column {
                                                id: splitColumn
                                                x: 10; y: 8
                                                width: parent.width - 20
                                                spacing: 8
                                                Repeater {
                                                    model: voucher.splitNames
                                                    delegate: Item {
                                                        id: cellDelegate
                                                        required property int index
                                                        required property string modelData
                                                        readonly property bool inline: width >= 260 && AppTypography.scale <= 1.3
                                                        width: splitColumn.width
                                                        height: inline ? Math.max(lineName.implicitHeight, lineAmount.implicitHeight)
                                                                       : lineName.implicitHeight + 2 + lineAmount.implicitHeight
                                                        VText {
                                                            id: lineName
                                                            width: parent.inline ? parent.width - lineAmount.implicitWidth - 8 : parent.width
                                                            readonly property var style: AppTypography.reportBody(screen.ctx)
                                                            text: cellDelegate.modelData
                                                            font: style.font; color: style.color; wrapMode: Text.Wrap
                                                        }
                                                        VText {
                                                            id: lineAmount
                                                            anchors.right: parent.right
                                                            y: parent.inline ? 0 : lineName.implicitHeight + 2
                                                            readonly property var style: AppTypography.reportExact(screen.ctx)
                                                            text: voucher.splitAmounts[cellDelegate.index] || ""
                                                            font: style.font; color: style.color
                                                        }
                                                    }
                                                }
                                            }
                                        }
                                        Line { visible: voucher.remark !== ""; text: voucher.remark }
                                        Line {
                                            visible: voucher.cancelsOut
                                            text: "This ledger’s debit and credit in this voucher cancel out."
                                        }
                                    }
                                    VTapArea {
                                        Accessible.name: voucher.number
                                        onTapped: viewState.openVoucher(voucher.key)
                                    }
                                }
                            }
                        }
                    }
                }
                Line { objectName: "latestDayBasis"; visible: viewState.answered; text: viewState.basisLine; style: AppTypography.caption(screen.ctx) }
            }
        }
    }
}
