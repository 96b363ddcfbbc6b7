pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.CustomerKit
import Velmora.Final.CustomerBills

// One customer's open bills by payment timing on one as-on date: the groups on the summary, a group's bills
// (or unpaid entries) in the drill, with the balance, the last receipt and the ledger link.
//   companyGuid, ledgerGuid, companyName, customerName / customer, toDate / asOnYmd, date, group,
//   onDateChanged, rpc / call / api.
Rectangle {
    id: screen
    objectName: "customerPaymentTimingScreen"
    property alias screenState: viewState
    property string companyGuid
    property string ledgerGuid
    property string companyName
    property string customerName
    property string customer
    property string toDate
    property string asOnYmd
    property string date
    property var group
    property var onDateChanged
    property var rpc
    property var call
    property var api
    readonly property var ctx: AppTypography.context
    readonly property real bodyWidth: Math.min(screen.width, 720) - 32
    readonly property real bodyX: (screen.width - bodyWidth) / 2
    readonly property bool stacked: bodyWidth - 32 < 300 || AppTypography.scale > 1.3
    color: AppColors.page

    CustomerPaymentTimingState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: {
        var p = { companyGuid: companyGuid, ledgerGuid: ledgerGuid, companyName: companyName, customerName: customerName,
                  customer: customer, toDate: toDate, asOnYmd: asOnYmd, date: date, rpc: rpc, call: call, api: api }
        if (group !== undefined && group !== null) p.group = group
        if (onDateChanged !== undefined) p.onDateChanged = onDateChanged
        viewState.open(p)
    }
    Component.onDestruction: viewState.close()

    ListModel {
        id: barActions
        ListElement { name: "payment-timing-information"; label: "How these figures are read"; kind: "info" }
    }

    component Line: VText {
        width: parent ? parent.width : implicitWidth
        wrapMode: Text.Wrap
        font: AppTypography.reportBody(screen.ctx).font
        color: AppColors.ink
    }
    component Caption: VText {
        width: parent ? parent.width : implicitWidth
        wrapMode: Text.Wrap
        font: AppTypography.caption(screen.ctx).font
        color: AppTypography.caption(screen.ctx).color
    }
    component Card: Rectangle {
        default property alias content: cardColumn.data
        width: parent ? parent.width : 0
        height: cardColumn.implicitHeight + 32
        radius: 16
        color: AppColors.card
        border.color: AppColors.border
        Column { id: cardColumn; x: 16; y: 16; width: parent.width - 32; spacing: 8 }
    }
    // A label with its amount at the end of the line, or under it when narrow or large.
    component LabelAmount: Item {
        id: la
        property string label
        property string amount
        property bool strong: false
        width: parent ? parent.width : 0
        implicitHeight: screen.stacked ? laLabel.implicitHeight + laMoney.implicitHeight
                                       : Math.max(laLabel.implicitHeight, laMoney.implicitHeight)
        VText {
            id: laLabel
            width: screen.stacked ? parent.width : parent.width - laMoney.width - 12
            text: la.label
            wrapMode: Text.Wrap
            font: la.strong ? AppTypography.rowName(screen.ctx).font : AppTypography.reportBody(screen.ctx).font
            color: AppColors.ink
        }
        VText {
            id: laMoney
            x: screen.stacked ? 0 : parent.width - width
            y: screen.stacked ? laLabel.implicitHeight : 0
            width: Math.min(implicitWidth, parent.width)
            text: la.amount
            wrapMode: Text.Wrap
            font: AppTypography.metric(screen.ctx, undefined, 13).font
            color: AppColors.ink
        }
    }

    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar {
            look: QbLooks.bar
            title: viewState.title
            titleName: "paymentTimingTitle"
            titleLines: 3
            actions: barActions
            onTriggered: information.open()
        }
        reportState: viewState
        inlineStates: true

        Flickable {
            objectName: "payment-timing-list"
            anchors.fill: parent
            contentHeight: column.implicitHeight + 40
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: column
                x: screen.bodyX
                y: 16
                width: screen.bodyWidth
                spacing: 10
                Caption { text: viewState.companyName }
                VText {
                    width: parent.width
                    text: viewState.customerLabel
                    wrapMode: Text.Wrap
                    font: AppTypography.title(screen.ctx, 20).font
                    color: AppColors.ink
                }
                Item {
                    width: parent.width
                    height: Math.max(dateText.implicitHeight, dateButton.implicitHeight)
                    VText { id: dateText; objectName: "payment-timing-date-line"; width: parent.width - dateButton.width - 12
                            anchors.verticalCenter: parent.verticalCenter; wrapMode: Text.Wrap; text: viewState.dateLine
                            font: AppTypography.reportBody(screen.ctx).font; color: AppColors.ink }
                    VButton { id: dateButton; objectName: "payment-timing-date"; x: parent.width - width; text: "Change"
                              role: VButton.Secondary; look: FinalLooks.boxAction
                              active: viewState.dateReady; onTapped: viewState.changeDate() }
                }
                Caption { visible: text !== ""; text: viewState.coverageLine }
                Caption { objectName: "payment-timing-evidence"; visible: text !== ""; text: viewState.evidenceLine }
                Caption { text: viewState.nounLine }
                TextField {
                    id: field
                    objectName: "payment-timing-search"
                    visible: viewState.drill
                    width: parent.width
                    height: Math.max(44, contentHeight + 20)
                    leftPadding: 34
                    placeholderText: viewState.searchHint
                    placeholderTextColor: AppColors.muted
                    color: AppColors.ink
                    font.pixelSize: 14.5 * AppTypography.scale
                    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    onTextEdited: viewState.searchEdited(text)
                    Accessible.name: placeholderText
                    background: Rectangle { radius: 10; color: AppColors.card
                                            border.width: field.activeFocus ? 2 : 1
                                            border.color: field.activeFocus ? AppColors.accent : AppColors.border }
                    QbGlyph { kind: "search"; x: 10; anchors.verticalCenter: parent.verticalCenter; width: 16; height: 16; color: AppColors.muted }
                }
                BusyIndicator { visible: viewState.phase === CustomerPaymentTimingState.Loading; running: visible
                                anchors.horizontalCenter: parent.horizontalCenter }
                Card {
                    objectName: "payment-timing-failed"
                    visible: viewState.phase === CustomerPaymentTimingState.Failed
                    Line { text: "Payment timing could not be read. Please try again." }
                    VButton { objectName: "payment-timing-retry"; text: "Retry"; onTapped: viewState.retry()
                              role: VButton.Secondary; look: FinalLooks.boxAction }
                }
                Card {
                    visible: viewState.phase === CustomerPaymentTimingState.Unavailable
                    Line { text: viewState.unavailableText }
                    VButton { objectName: "payment-timing-unavailable-retry"; visible: viewState.retryShown; text: "Retry"
                              role: VButton.Secondary; look: FinalLooks.boxAction
                              onTapped: viewState.retry() }
                }
                // The drill: the group's amount, its bills page by page.
                Column {
                    visible: viewState.phase === CustomerPaymentTimingState.Answered && viewState.drill
                    width: parent.width
                    spacing: 10
                    QbExactAmount { objectName: "payment-timing-drill-amount"; prominent: true; text: viewState.hero.drillAmount || "" }
                    Caption { text: viewState.hero.drillLine || "" }
                    Line { visible: text !== ""; text: viewState.emptyLine }
                    Card {
                        visible: viewState.emptyLine === ""
                        Repeater {
                            model: viewState.rows
                            delegate: Column {
                                id: billRow
                                required property var model
                                required property int index
                                objectName: "timing-row-" + model.key
                                width: parent.width
                                spacing: 4
                                Rectangle { visible: billRow.index > 0; width: parent.width; height: 1; color: AppColors.border }
                                Item {
                                    width: parent.width
                                    height: rowWords.implicitHeight + 8
                                    Column {
                                        id: rowWords
                                        y: 4
                                        width: parent.width - 20
                                        spacing: 2
                                        Caption { text: billRow.model.dateLabel }
                                        LabelAmount { label: billRow.model.label; amount: billRow.model.amountText; strong: true }
                                        Caption { visible: text !== ""; text: billRow.model.detail }
                                    }
                                    QbGlyph { kind: "open"; x: parent.width - 16; anchors.verticalCenter: parent.verticalCenter
                                              width: 14; height: 14; color: AppColors.muted }
                                    VTapArea { Accessible.name: billRow.model.label; onTapped: viewState.openRow(billRow.model.key) }
                                }
                            }
                        }
                    }
                    VButton {
                        role: VButton.Secondary; look: FinalLooks.boxAction
                        width: Math.min(implicitWidth, parent.width); wrap: true
                        objectName: "payment-timing-load-more"
                        visible: viewState.loadMoreShown
                        active: !viewState.loadingMore
                        text: viewState.loadingMore ? "Loading…" : "Load more"
                        onTapped: viewState.loadMore()
                    }
                }
                // The summary: the hero, the groups with the total row.
                Column {
                    visible: viewState.phase === CustomerPaymentTimingState.Answered && !viewState.drill
                    width: parent.width
                    spacing: 10
                    VText { objectName: "payment-timing-heading"; width: parent.width; wrapMode: Text.Wrap
                            text: viewState.hero.heading || ""; font: AppTypography.rowName(screen.ctx).font; color: AppColors.ink }
                    Column {
                        objectName: "payment-timing-hero"
                        visible: viewState.hero.shown === true && viewState.hero.exactOnly !== true
                        width: parent.width
                        QbSummaryMoney { width: parent.width; value: viewState.hero.value === undefined ? null : viewState.hero.value
                                         hero: true; showExact: true }
                    }
                    QbExactAmount { objectName: "payment-timing-hero-exact-only"; prominent: true
                                    visible: viewState.hero.shown === true && viewState.hero.exactOnly === true
                                    text: viewState.hero.exact || "" }
                    Caption { objectName: "payment-timing-count"; visible: text !== ""; text: viewState.hero.countLine || "" }
                    Caption { objectName: "payment-timing-unassessed"; visible: text !== ""; text: viewState.hero.unassessedLine || "" }
                    Card {
                        visible: viewState.hero.groupsShown === true
                        Repeater {
                            model: viewState.groups
                            delegate: Column {
                                id: groupRow
                                required property var model
                                required property int index
                                objectName: "timing-group-" + model.key
                                width: parent.width
                                spacing: 4
                                Rectangle { visible: groupRow.index > 0; width: parent.width; height: 1; color: AppColors.border }
                                Item {
                                    width: parent.width
                                    height: groupWords.implicitHeight + 8
                                    Column {
                                        id: groupWords
                                        y: 4
                                        width: parent.width - 20
                                        spacing: 2
                                        LabelAmount { label: groupRow.model.label; amount: groupRow.model.amountText; strong: true }
                                        Caption { text: groupRow.model.subtitle }
                                        Caption { visible: text !== ""; text: groupRow.model.doubtful }
                                    }
                                    QbGlyph { visible: groupRow.model.tappable; kind: "open"; x: parent.width - 16
                                              anchors.verticalCenter: parent.verticalCenter; width: 14; height: 14; color: AppColors.muted }
                                    VTapArea { enabled: groupRow.model.tappable; Accessible.name: groupRow.model.label
                                               onTapped: viewState.openGroup(groupRow.model.key) }
                                }
                            }
                        }
                    }
                }
                Caption { visible: viewState.phase === CustomerPaymentTimingState.Answered && text !== ""; text: viewState.extraLines }
                // The balance and the support section, under an answer or an unavailable state.
                Card {
                    objectName: "payment-timing-balance"
                    visible: (viewState.phase === CustomerPaymentTimingState.Answered
                              || viewState.phase === CustomerPaymentTimingState.Unavailable) && balanceLines.count > 0
                    Repeater {
                        id: balanceLines
                        model: viewState.balance
                        delegate: LabelAmount { required property var model; label: model.label; amount: model.amountText }
                    }
                }
                Card {
                    objectName: "payment-timing-last-payment"
                    visible: (viewState.phase === CustomerPaymentTimingState.Answered
                              || viewState.phase === CustomerPaymentTimingState.Unavailable) && viewState.lastPayment.shown === true
                    Item {
                        width: parent.width
                        height: lastWords.implicitHeight
                        Column {
                            id: lastWords
                            width: parent.width - 20
                            spacing: 4
                            Caption { text: "Last payment received" }
                            Line { text: viewState.lastPayment.title || "" }
                            Caption { text: viewState.lastPayment.line || "" }
                        }
                        QbGlyph { visible: viewState.lastPayment.tappable === true; kind: "open"; x: parent.width - 16
                                  anchors.verticalCenter: parent.verticalCenter; width: 14; height: 14; color: AppColors.muted }
                        VTapArea { enabled: viewState.lastPayment.tappable === true; Accessible.name: "Last payment received"
                                   onTapped: viewState.openLastPayment() }
                    }
                }
                VButton {
                    role: VButton.Secondary; look: FinalLooks.boxAction
                    objectName: "payment-timing-ledger"
                    visible: (viewState.phase === CustomerPaymentTimingState.Answered
                              || viewState.phase === CustomerPaymentTimingState.Unavailable) && viewState.ledgerShown
                    text: "Open customer ledger"
                    onTapped: viewState.openLedger()
                }
                Caption { visible: viewState.phase === CustomerPaymentTimingState.Answered && !viewState.drill && text !== ""
                          text: viewState.explanation }
            }
        }
    }

    BottomSheet {
        id: information
        objectName: "payment-timing-information"
        sheetColor: AppColors.card
        edgeColor: AppColors.border
        dragHandle: true
        contentItem: Column {
            spacing: 10
            padding: 16
            VText { width: screen.bodyWidth; text: "How payment timing is read"; wrapMode: Text.Wrap
                    font: AppTypography.reportName(screen.ctx).font; color: AppColors.ink }
            VText { width: screen.bodyWidth; text: viewState.infoText; wrapMode: Text.Wrap
                    font: AppTypography.reportBody(screen.ctx).font; color: AppColors.ink }
            VButton { text: "Close"; onTapped: information.close()
                      role: VButton.Secondary; look: FinalLooks.boxAction }
        }
    }
}
