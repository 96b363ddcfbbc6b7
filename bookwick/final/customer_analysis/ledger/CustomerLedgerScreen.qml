pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.CustomerKit
import Velmora.Final.CustomerLedger
import Velmora.Final.Shared

// One customer's ledger for a period: the hero closing balance, the period, the choices and search, the
// ledger card (opening, the vouchers page by page, closing), the count and the statement's two buttons.
//   companyGuid, ledgerGuid, fromYmd, toYmd, companyName, customerName, rpc, openVoucher: as the opener gives.
Rectangle {
    id: screen
    objectName: "customerLedgerScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string ledgerGuid
    property string fromYmd
    property string toYmd
    // Openers that hold a customer scope name its period fromDate/toDate: taken when fromYmd/toYmd are not given.
    property string fromDate
    property string toDate
    property string customer
    property string customerName
    property var call
    property var api
    property var rpc
    property var openVoucher
    readonly property var ctx: AppTypography.context
    readonly property real bodyWidth: Math.min(screen.width, 600) - 32
    readonly property real bodyX: (screen.width - bodyWidth) / 2
    color: AppColors.page

    CustomerLedgerScreenState { id: viewState; layoutWidth: screen.bodyWidth }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, ledgerGuid: ledgerGuid,
                                            fromYmd: fromYmd, toYmd: toYmd, fromDate: fromDate, toDate: toDate, customer: customer,
                                            customerName: customerName, call: call, api: api, rpc: rpc,
                                            openVoucher: openVoucher })
    Component.onDestruction: viewState.close()

    PageBar {
        look: QbLooks.bar
        id: bar
        title: "Customer ledger"
        titleName: "customerLedgerTitle"
        actions: viewState.barActions
        onTriggered: viewState.showInformation()
    }
    Rectangle {
        objectName: "ledger-progress"
        visible: viewState.progress
        y: bar.height
        width: screen.width
        height: 2
        color: AppColors.accent
    }

    ListView {
        id: list
        objectName: "ledger-list"
        anchors.fill: parent
        anchors.topMargin: bar.height + 2
        clip: true
        reuseItems: true
        // The head grows when the first reply lands: until the user scrolls, the page stays at its top.
        property bool userScrolled: false
        onMovementStarted: userScrolled = true
        onOriginYChanged: if (!userScrolled) positionViewAtBeginning()
        onContentHeightChanged: if (!userScrolled) positionViewAtBeginning()
        // Bound once: the rows come and go by removals and inserts, so a keystroke does not tear the view down.
        model: viewState.rows
        ViewPart {
            id: listHead
            sourceComponent: Component {
                Item {
                    width: list.width
                    height: head.height
                    Column {
                        id: head
                        x: screen.bodyX
                        width: screen.bodyWidth
                        spacing: 10
                        topPadding: 16
                        bottomPadding: 8
                        VText {
                            width: parent.width
                            text: viewState.companyName
                            objectName: "ledger-company"
                            wrapMode: Text.Wrap
                            readonly property var style: AppTypography.caption(screen.ctx)
                            font: style.font; color: style.color
                        }
                        VText {
                            objectName: "ledger-customer"
                            width: parent.width
                            text: viewState.customerTitle
                            wrapMode: Text.Wrap
                            readonly property var style: AppTypography.title(screen.ctx, 27)
                            font: style.font; color: style.color
                        }
                        VText {
                            text: "Sundry Debtors"
                            readonly property var style: AppTypography.caption(screen.ctx)
                            font: style.font; color: style.color
                        }
                        CustomerLedgerMoney {
                            objectName: "ledger-hero"
                            width: parent.width
                            large: true
                            amount: viewState.heroAmount
                        }
                        VText {
                            objectName: "ledger-status"
                            width: parent.width
                            text: viewState.statusLine
                            wrapMode: Text.Wrap
                            readonly property var style: AppTypography.caption(screen.ctx)
                            font: style.font; color: style.color
                        }
                        OnbCard {
                            objectName: "ledger-period"
                            width: parent.width
                            Column {
                                width: parent.width
                                spacing: 8
                                Item {
                                    width: parent.width
                                    implicitHeight: Math.max(periodText.implicitHeight, change.implicitHeight)
                                    Column {
                                        id: periodText
                                        width: parent.width - change.width - 8
                                        VText {
                                            text: "Period"
                                            readonly property var style: AppTypography.caption(screen.ctx)
                                            font: style.font; color: style.color
                                        }
                                        VText {
                                            width: parent.width
                                            text: viewState.periodLine
                                            wrapMode: Text.Wrap
                                            readonly property var style: AppTypography.labelStrong(screen.ctx)
                                            font: style.font; color: style.color
                                        }
                                    }
                                    VButton {
                                        role: VButton.Secondary; look: FinalLooks.boxAction
                                        id: change
                                        objectName: "ledger-change-period"
                                        anchors.right: parent.right
                                        text: "Change ⌄"
                                        onTapped: viewState.choosePeriod()
                                    }
                                }
                                Rectangle { width: parent.width; height: 1; color: AppColors.border }
                                Item {
                                    width: parent.width
                                    implicitHeight: Math.max(viewLabel.implicitHeight, monthBox.height)
                                    VText {
                                        id: viewLabel
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: "View entries"
                                        readonly property var style: AppTypography.label(screen.ctx)
                                        font: style.font; color: style.color
                                    }
                                    VComboBox {
                                        id: monthBox
                                        objectName: "Ledger month"
                                        anchors.right: parent.right
                                        width: Math.min(200 * AppTypography.scale, parent.width - viewLabel.implicitWidth - 12)
                                        height: Math.max(40, 16 * AppTypography.scale + 20)
                                        model: viewState.monthChoices
                                        textRole: "label"
                                        valueRole: "value"
                                        currentIndex: viewState.monthIndex
                                        onActivated: (index) => viewState.chooseMonth(index)
                                        Accessible.name: "Ledger month"
                                    }
                                }
                            }
                        }
                        VButton {
                            role: VButton.Secondary; look: FinalLooks.boxAction
                            width: Math.min(implicitWidth, parent.width); wrap: true
                            objectName: "ledger-movement"
                            text: viewState.movementLabel
                            active: viewState.movementEnabled
                            onTapped: viewState.readMovement()
                        }
                        Flow {
                            width: parent.width
                            spacing: 8
                            VComboBox {
                                objectName: "Ledger voucher type"
                                width: Math.min(parent.width, 190 * AppTypography.scale)
                                height: Math.max(40, 16 * AppTypography.scale + 20)
                                font.pixelSize: 14.5 * AppTypography.scale
                                model: viewState.kindChoices
                                textRole: "label"
                                valueRole: "value"
                                currentIndex: viewState.kindIndex
                                onActivated: (index) => viewState.chooseKind(index)
                                Accessible.name: "Ledger voucher type"
                            }
                            VComboBox {
                                objectName: "Ledger sort"
                                width: Math.min(parent.width, 170 * AppTypography.scale)
                                height: Math.max(40, 16 * AppTypography.scale + 20)
                                font.pixelSize: 12.5 * AppTypography.scale
                                model: viewState.sortChoices
                                textRole: "label"
                                valueRole: "value"
                                currentIndex: viewState.sortIndex
                                onActivated: (index) => viewState.chooseSort(index)
                                Accessible.name: "Ledger sort"
                            }
                        }
                        TextField {
                            objectName: "ledger-search"
                            width: parent.width
                            height: Math.max(44, contentHeight + 20)
                            leftPadding: 12
                            text: viewState.search
                            placeholderText: "Search anything in this customer"
                            placeholderTextColor: AppColors.muted
                            color: AppColors.ink
                            background: Rectangle {
                                radius: 10
                                color: AppColors.card
                                border.width: parent.activeFocus ? 2 : 1
                                border.color: parent.activeFocus ? AppColors.accent : AppColors.border
                            }
                            font.pixelSize: 14.5 * AppTypography.scale
                            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                            onTextEdited: viewState.searchEdited(text)
                            Accessible.name: "Search anything in this customer"
                        }
                        VText {
                            width: parent.width
                            text: "+ Dr adds to receivable     − Cr reduces receivable"
                            wrapMode: Text.Wrap
                            readonly property var style: AppTypography.caption(screen.ctx)
                            font: style.font; color: style.color
                        }
                        VButton {
                            role: VButton.Secondary; look: FinalLooks.boxAction
                            objectName: "ledger-retry"
                            visible: viewState.failed
                            width: Math.min(implicitWidth, parent.width)
                            wrap: true
                            text: "Could not read the ledger. Refresh and try again."
                            onTapped: viewState.retry()
                        }
                        Column {
                            visible: viewState.hasReply
                            width: parent.width
                            spacing: 8
                            CustomerLedgerMoneyRow {
                                objectName: "ledger-opening"
                                width: parent.width
                                label: "Opening balance"
                                dateLine: viewState.openingDate
                                amount: viewState.openingAmount
                                side: viewState.openingSide
                                stacked: viewState.endpointsStacked
                            }
                            VText {
                                visible: viewState.reason !== ""
                                width: parent.width
                                text: viewState.reason
                                wrapMode: Text.Wrap
                                readonly property var style: AppTypography.caption(screen.ctx)
                                font: style.font; color: style.color
                            }
                            VText {
                                objectName: "ledger-empty"
                                visible: list.count === 0
                                text: "No vouchers in this selection."
                                readonly property var style: AppTypography.caption(screen.ctx)
                                font: style.font; color: style.color
                            }
                        }
                    }
                }
            }
        }
        header: listHead.component
        delegate: Item {
            id: row
            required property string voucherGuid
            required property string dateText
            required property string number
            required property string voucherType
            required property var debit
            required property var credit
            required property bool zero
            required property var running
            required property string runningSide
            objectName: "ledger-voucher-" + voucherGuid
            x: screen.bodyX
            width: screen.bodyWidth
            height: rowBody.implicitHeight + 20
            ListView.onPooled: row.visible = false
            ListView.onReused: row.visible = true
            Rectangle { width: parent.width; height: 1; color: AppColors.border }
            Column {
                id: rowBody
                y: 10
                width: parent.width
                spacing: 4
                Item {
                    width: parent.width
                    implicitHeight: Math.max(words.implicitHeight, figures.implicitHeight)
                    Column {
                        id: words
                        width: parent.width - figures.width - 12
                        VText {
                            width: parent.width
                            text: row.dateText
                            readonly property var style: AppTypography.caption(screen.ctx)
                            font: style.font; color: style.color
                        }
                        VText {
                            width: parent.width
                            text: row.number
                            elide: Text.ElideRight
                            readonly property var style: AppTypography.rowName(screen.ctx)
                            font: style.font; color: style.color
                        }
                        VText {
                            width: parent.width
                            text: row.voucherType
                            elide: Text.ElideRight
                            readonly property var style: AppTypography.caption(screen.ctx)
                            font: style.font; color: style.color
                        }
                    }
                    // Only the figures a row shows are made: a row's amounts are laid out as rich text, and a
                    // page more brings a screenful of rows at once.
                    Column {
                        id: figures
                        anchors.right: parent.right
                        width: Math.max(debitMoney.implicitWidth, creditMoney.implicitWidth, zeroMoney.implicitWidth)
                        BoundLoader {
                            id: debitMoney
                            active: row.debit !== undefined
                            visible: active
                            anchors.right: parent.right
                            sourceComponent: CustomerLedgerMoney {
                                objectName: "ledger-debit"
                                amount: row.debit
                                prefix: "+ "
                                suffix: "Dr"
                            }
                        }
                        BoundLoader {
                            id: creditMoney
                            active: row.credit !== undefined
                            visible: active
                            anchors.right: parent.right
                            sourceComponent: CustomerLedgerMoney {
                                objectName: "ledger-credit"
                                amount: row.credit
                                prefix: "− "
                                suffix: "Cr"
                            }
                        }
                        BoundLoader {
                            id: zeroMoney
                            active: row.zero
                            visible: active
                            anchors.right: parent.right
                            sourceComponent: CustomerLedgerMoney { amount: 0 }
                        }
                    }
                }
                BoundLoader {
                    active: viewState.showRunning
                    visible: active
                    anchors.right: parent.right
                    sourceComponent: Row {
                        spacing: 4
                        VText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Balance"
                            readonly property var style: AppTypography.caption(screen.ctx)
                            font: style.font; color: style.color
                        }
                        CustomerLedgerMoney {
                            objectName: "ledger-running"
                            amount: row.running
                            suffix: row.runningSide
                        }
                    }
                }
            }
            VTapArea {
                Accessible.name: row.voucherType + " " + row.number
                onTapped: viewState.openRow(row.voucherGuid)
            }
        }
        ViewPart {
            id: listFoot
            sourceComponent: Component {
                Item {
                    width: list.width
                    height: listFootRoot.height
                    Column {
                        id: listFootRoot
                        x: screen.bodyX
                        width: screen.bodyWidth
                        spacing: 10
                        topPadding: 8
                        bottomPadding: 24
                        visible: viewState.hasReply
                        VButton {
                            role: VButton.Secondary; look: FinalLooks.boxAction
                            width: Math.min(implicitWidth, parent.width); wrap: true
                            objectName: "ledger-load-more"
                            visible: viewState.loadMoreShown
                            active: viewState.loadMoreEnabled
                            text: viewState.loadMoreLabel
                            onTapped: viewState.loadMore()
                        }
                        Rectangle { width: parent.width; height: 1; color: AppColors.border }
                        CustomerLedgerMoneyRow {
                            objectName: "ledger-closing"
                            width: parent.width
                            label: "Closing balance"
                            dateLine: viewState.closingDate
                            amount: viewState.closingAmount
                            side: viewState.closingSide
                            stacked: viewState.endpointsStacked
                        }
                        Flow {
                            width: parent.width
                            spacing: 8
                            VText {
                                objectName: "ledger-count"
                                text: viewState.countLine
                                readonly property var style: AppTypography.caption(screen.ctx)
                                font: style.font; color: style.color
                            }
                            VButton {
                                role: VButton.Secondary; look: FinalLooks.boxAction
                                width: Math.min(implicitWidth, parent.width); wrap: true
                                objectName: "ledger-running-toggle"
                                text: viewState.runningLabel
                                onTapped: viewState.toggleRunning()
                            }
                        }
                        Rectangle { width: parent.width; height: 1; color: AppColors.border }
                        Flow {
                            width: parent.width
                            spacing: 8
                            VButton {
                                role: VButton.Secondary; look: FinalLooks.boxAction
                                objectName: "ledger-share"
                                text: "Share statement"
                                active: viewState.hasReply && !viewState.exporting
                                onTapped: viewState.exportStatement(true)
                            }
                            VButton {
                                role: VButton.Secondary; look: FinalLooks.boxAction
                                objectName: "ledger-pdf"
                                text: "PDF"
                                active: viewState.hasReply && !viewState.exporting
                                onTapped: viewState.exportStatement(false)
                            }
                        }
                        VText {
                            visible: text !== ""
                            text: viewState.syncedLine
                            readonly property var style: AppTypography.caption(screen.ctx)
                            font: style.font; color: style.color
                        }
                    }
                }
            }
        }
        footer: listFoot.component
    }
}
