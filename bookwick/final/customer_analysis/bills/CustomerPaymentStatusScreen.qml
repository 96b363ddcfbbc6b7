pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.CustomerKit
import Velmora.Final.CustomerBills

// Report B4 for one customer: the identity card with the customer and period, the hero figure, then the bills
// by status tab (searched, paged) or the ledger's movements when bill-wise tracking is off.
//   companyGuid, companyName, fromYmd, toYmd, ledgerGuid, customerName / customer, status, rpc / call / api.
Rectangle {
    id: screen
    objectName: "customerPaymentStatusScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string ledgerGuid
    property string customerName
    property string customer
    property string status
    property var rpc
    property var call
    property var api
    readonly property var ctx: AppTypography.context
    readonly property real bodyWidth: Math.min(screen.width, 720) - 32
    readonly property real bodyX: (screen.width - bodyWidth) / 2
    readonly property bool stacked: screen.width <= 360 && AppTypography.scale >= 1.3
    color: AppColors.page

    CustomerPaymentStatusState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: {
        viewState.open({ companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd,
                         ledgerGuid: ledgerGuid, customerName: customerName, customer: customer, status: status,
                         rpc: rpc, call: call, api: api })
        if (!viewState.hasCustomer) Later.call(viewState.startPicking)
    }
    Component.onDestruction: viewState.close()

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
    // A label with its exact amount at the end of the line, or under it when the screen is narrow and large.
    component LabelAmount: Item {
        id: la
        property string label
        property var amount
        property string name
        width: parent ? parent.width : 0
        implicitHeight: screen.stacked ? laLabel.implicitHeight + laMoney.implicitHeight
                                       : Math.max(laLabel.implicitHeight, laMoney.implicitHeight)
        VText {
            id: laLabel
            objectName: la.name + "-label-" + la.label
            width: screen.stacked ? parent.width : parent.width - laMoney.width - 12
            text: la.label
            wrapMode: Text.Wrap
            font: AppTypography.reportBody(screen.ctx).font
            color: AppColors.reportSupport
        }
        CustomerLedgerMoney {
            id: laMoney
            objectName: la.name + "-money-" + la.label
            x: parent.width - width
            y: screen.stacked ? laLabel.implicitHeight : 0
            amount: la.amount
            signedAmount: true
            align: Text.AlignRight
        }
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
    component SearchField: TextField {
        id: field
        objectName: "payment-status-search"
        width: parent ? parent.width : 0
        height: Math.max(44, contentHeight + 20)
        leftPadding: 34
        rightPadding: clearButton.visible ? clearButton.width + 8 : 12
        text: viewState.search
        placeholderText: viewState.searchHint
        placeholderTextColor: AppColors.muted
        color: AppColors.ink
        font.pixelSize: 14.5 * AppTypography.scale
        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
        onTextEdited: viewState.searchEdited(text)
        Accessible.name: placeholderText
        background: Rectangle {
            radius: 10
            color: AppColors.card
            border.width: field.activeFocus ? 2 : 1
            border.color: field.activeFocus ? AppColors.accent : AppColors.border
        }
        QbGlyph { kind: "search"; x: 10; anchors.verticalCenter: parent.verticalCenter; width: 16; height: 16; color: AppColors.muted }
        VButton {
            look: FinalLooks.fieldClear
            id: clearButton
            visible: field.text !== ""
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "×"
            accessibleName: "Clear search"
            onTapped: viewState.searchEdited("")
        }
    }
    component MovementRow: Column {
        id: mrow
        property string title
        property string dateText
        property var amount
        property string rowText
        property bool expanded: false
        width: parent ? parent.width : 0
        Item {
            width: parent.width
            height: Math.max(44, head.implicitHeight + 12)
            Column {
                id: head
                y: 6
                width: screen.stacked ? parent.width : parent.width - money.width - 12
                VText {
                    objectName: "payment-status-movement-label-" + mrow.title
                    width: parent.width
                    text: mrow.title + (mrow.expanded ? "  ⌃" : "  ⌄")
                    wrapMode: Text.Wrap
                    font: AppTypography.rowName(screen.ctx).font
                    color: AppColors.ink
                }
                Caption { text: mrow.dateText }
                Item { visible: screen.stacked; width: 1; height: screen.stacked ? money.height : 0 }
            }
            CustomerLedgerMoney {
                id: money
                objectName: "payment-status-movement-money-" + mrow.title
                x: parent.width - width
                y: screen.stacked ? head.y + head.implicitHeight - height : 6
                amount: mrow.amount
                signedAmount: true
                align: Text.AlignRight
            }
            VTapArea { Accessible.name: mrow.title; onTapped: mrow.expanded = !mrow.expanded }
        }
        BoundLoader {
            active: mrow.expanded
            width: parent.width
            sourceComponent: CustomerBillJourney {
                width: mrow.width
                row: mrow.rowText
                eventOnly: true
                voucherOpener: viewState.voucherOpener
            }
        }
        Rectangle { width: parent.width; height: 1; color: AppColors.border }
    }

    // The bills are the list's rows, made only while in sight; a further page appends its own rows and leaves
    // the rows held before it as they are.
    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar {
            look: QbLooks.bar
            title: "Bill Payment Status"
            titleName: "paymentStatusTitle"
            actions: viewState.barActions
            onTriggered: information.open()
        }
        reportState: viewState
        inlineStates: true

        ListView {
            id: list
            objectName: "payment-status-list"
            anchors.fill: parent
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: viewState.bills
            spacing: 12
            // The head grows as the reply lands: until the user scrolls, the page stays at its top.
            property bool userScrolled: false
            onMovementStarted: userScrolled = true
            onOriginYChanged: if (!userScrolled) positionViewAtBeginning()
            ViewPart {
                id: listHead
                sourceComponent: Component {
                    Item {
                        width: list.width
                        height: column.height
                        Column {
                            id: column
                            x: screen.bodyX
                            width: screen.bodyWidth
                            spacing: 12
                            topPadding: 16
                            bottomPadding: 12

                            Card {
                                Caption { text: viewState.companyName }
                                Item {
                                    objectName: "change-customer"
                                    width: parent.width
                                    height: Math.max(44, nameText.implicitHeight + 8)
                                    VText {
                                        id: nameText
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: parent.width
                                        text: viewState.customerLabel + " ⌄"
                                        wrapMode: Text.Wrap
                                        font: AppTypography.title(screen.ctx, screen.width > 360 ? 27 : 17).font
                                        color: AppColors.ink
                                    }
                                    VTapArea { Accessible.name: viewState.customerLabel; onTapped: viewState.chooseCustomer() }
                                }
                                Flow {
                                    width: parent.width
                                    spacing: 8
                                    VButton {
                                        role: VButton.Secondary; look: FinalLooks.boxAction
                                        width: Math.min(implicitWidth, parent.width); wrap: true
                                        objectName: "change-period"
                                        text: viewState.dateBasis + " · Change"
                                        accessibleName: viewState.dateBasis
                                        onTapped: viewState.choosePeriod()
                                    }
                                    VButton {
                                        role: VButton.Secondary; look: FinalLooks.boxAction
                                        objectName: "full-ledger"
                                        visible: viewState.hasCustomer
                                        text: "Full ledger"
                                        onTapped: viewState.openFullLedger()
                                    }
                                }
                            }

                            Caption {
                                objectName: "payment-status-no-customer"
                                visible: viewState.phase === CustomerPaymentStatusState.NoCustomer
                                text: "Choose a customer to view payment status."
                            }
                            BusyIndicator {
                                objectName: "payment-status-loading"
                                visible: viewState.phase === CustomerPaymentStatusState.Loading
                                running: visible
                                anchors.horizontalCenter: parent.horizontalCenter
                            }
                            Card {
                                objectName: "payment-status-failed"
                                visible: viewState.phase === CustomerPaymentStatusState.Failed
                                Line { text: "Payment status is unavailable. Nothing has been shown as zero." }
                                RetryAction {
                                    objectName: "payment-status-retry"
                                    look: FinalLooks.retryBox
                                    onRetried: viewState.retry()
                                }
                            }
                            Card {
                                objectName: "payment-status-unavailable"
                                visible: viewState.phase === CustomerPaymentStatusState.Unavailable
                                Line { text: viewState.unavailableReason }
                                Line { text: "Nothing has been shown as zero." }
                                RetryAction {
                                    objectName: "payment-status-unavailable-retry"
                                    look: FinalLooks.retryBox
                                    onRetried: viewState.retry()
                                }
                            }

                            Card {
                                id: heroCard
                                visible: viewState.phase === CustomerPaymentStatusState.Bills || viewState.phase === CustomerPaymentStatusState.Ledger
                                Caption { text: viewState.hero.label || "" }
                                VText {
                                    objectName: "payment-status-compact"
                                    text: viewState.hero.compact || ""
                                    font: AppTypography.hero(screen.ctx, 34).font
                                    color: AppColors.ink
                                }
                                CustomerLedgerMoney { objectName: "payment-status-exact"; amount: viewState.hero.amount; signedAmount: true }
                                Caption { objectName: "payment-status-date-basis"; text: viewState.dateBasis }
                                Caption {
                                    objectName: "payment-status-master-setting-basis"
                                    text: "Bill-wise setting: currently captured in Tally. This does not prove the setting on earlier dates."
                                }
                                Line { visible: text !== ""; text: viewState.hero.reason || "" }
                                Line { visible: viewState.hero.partial === true; text: "Some source details are not verified." }
                                Repeater {
                                    model: viewState.heroLines
                                    delegate: LabelAmount {
                                        required property var model
                                        width: heroCard.width - 32
                                        name: "payment-status-hero"
                                        label: model.label
                                        amount: model.amount
                                    }
                                }
                            }

                            // Bills mode.
                            Flickable {
                                objectName: "payment-status-tabs"
                                visible: viewState.phase === CustomerPaymentStatusState.Bills && tabRow.width > 0
                                width: parent.width
                                height: visible ? tabRow.height : 0
                                contentWidth: tabRow.width
                                clip: true
                                boundsBehavior: Flickable.StopAtBounds
                                Row {
                                    id: tabRow
                                    spacing: 8
                                    Repeater {
                                        model: viewState.tabs
                                        delegate: VButton {
                                            required property string key
                                            required property string label
                                            required property bool selected
                                            role: VButton.Chip
                                            look: selected ? FinalLooks.choiceChosen : FinalLooks.choice
                                            objectName: "payment-status-tab-" + key
                                            text: label
                                            Accessible.checkable: true
                                            Accessible.checked: selected
                                            onTapped: viewState.chooseTab(key)
                                        }
                                    }
                                }
                            }
                            SearchField {
                                visible: viewState.phase === CustomerPaymentStatusState.Bills || viewState.phase === CustomerPaymentStatusState.Ledger
                            }
                            Card {
                                visible: viewState.phase === CustomerPaymentStatusState.Ledger
                                Line { text: viewState.explanation }
                                Repeater {
                                    model: viewState.movementLines
                                    delegate: LabelAmount {
                                        required property var model
                                        width: column.width - 32
                                        name: "payment-status-movement-total"
                                        label: model.label
                                        amount: model.amount
                                    }
                                }
                            }
                            Card {
                                visible: viewState.phase === CustomerPaymentStatusState.Bills && viewState.creditShown
                                Line { text: "Ledger source context (not matched against bills)" }
                                Caption { visible: text !== ""; text: viewState.creditBasis }
                            }
                        }
                    }
                }
            }
            header: listHead.component
            delegate: CustomerBillJourney {
                required property string rowText
                x: screen.bodyX
                width: screen.bodyWidth
                row: rowText
                companyName: viewState.companyName
                asOn: viewState.asOn
                rpc: viewState.route
                voucherOpener: viewState.voucherOpener
            }
            ViewPart {
                id: listFoot
                sourceComponent: Component {
                    Item {
                        width: list.width
                        height: footColumn.height
                        Column {
                            id: footColumn
                            x: screen.bodyX
                            width: screen.bodyWidth
                            spacing: 12
                            topPadding: 12
                            bottomPadding: 40
                            Repeater {
                                model: viewState.movements
                                delegate: MovementRow {
                                    required property var model
                                    width: footColumn.width
                                    title: model.title
                                    dateText: model.dateText
                                    amount: model.amount
                                    rowText: model.rowText
                                }
                            }
                            Caption {
                                objectName: "payment-status-empty"
                                visible: (viewState.phase === CustomerPaymentStatusState.Bills || viewState.phase === CustomerPaymentStatusState.Ledger) && text !== ""
                                text: viewState.emptyLine
                            }
                            BusyIndicator { visible: viewState.loadingMore; running: visible; anchors.horizontalCenter: parent.horizontalCenter }
                            VButton {
                                role: VButton.Secondary; look: FinalLooks.boxAction
                                width: Math.min(implicitWidth, parent.width); wrap: true
                                objectName: "payment-status-load-more"
                                visible: (viewState.phase === CustomerPaymentStatusState.Bills || viewState.phase === CustomerPaymentStatusState.Ledger) && viewState.loadMoreShown
                                text: viewState.loadMoreLabel
                                onTapped: viewState.loadMore()
                            }
                        }
                    }
                }
            }
            footer: listFoot.component
        }
    }

    BottomSheet {
        id: information
        objectName: "payment-status-information-sheet"
        sheetColor: AppColors.card
        edgeColor: AppColors.border
        dragHandle: true
        contentItem: InformationBody {}
    }

    component InformationBody: Flickable {
        implicitHeight: Math.min(infoColumn.implicitHeight + 32, screen.height * 0.8)
        contentHeight: infoColumn.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: infoColumn
            x: 16; y: 16
            width: parent.width - 32
            spacing: 10
            InfoSheetHeader {
                title: VText {
                    text: "How these figures are read"
                    font: AppTypography.reportName(screen.ctx).font
                    color: AppColors.ink
                }
            }
            Line { text: "The bill-wise setting is the current setting captured from Tally. It does not prove what the setting was on an earlier date." }
            Repeater {
                model: viewState.information
                delegate: Column {
                    id: informationDelegate
                    required property string label
                    required property string infoText
                    width: infoColumn.width
                    VText {
                        width: parent.width
                        text: informationDelegate.label
                        wrapMode: Text.Wrap
                        font: AppTypography.plain(screen.ctx, 14.5, 600, AppColors.ink).font
                        color: AppColors.ink
                    }
                    Line { text: informationDelegate.infoText; color: AppColors.reportSupport }
                }
            }
        }
    }
}
