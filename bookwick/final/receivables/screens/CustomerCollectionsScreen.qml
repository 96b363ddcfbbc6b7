pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.Receivables

// Who paid in a period: the customer list under the period control and the total, and a customer's
// receipts view with the vouchers behind his figure. The state reads, checks and words; this view lays out.
Rectangle {
    id: screen
    objectName: "customerCollectionsScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromDate
    property string toDate
    property string fromYmd
    property string toYmd
    property var rpc
    property var call
    property var api
    property bool periodApi
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    readonly property bool receiptsShown: viewState.phase === CollectionsState.Receipts
    color: AppColors.page

    // The navigator's back (the bar, Escape, Alt+Left, the system back): a chosen customer closes first.
    function takeBack() { return viewState.takeBack() }

    CollectionsState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    function inputs() {
        return { companyGuid: companyGuid, companyName: companyName, fromDate: fromDate || fromYmd, toDate: toDate || toYmd,
                 rpc: rpc, call: call, api: api }
    }
    property bool _opened: false
    Component.onCompleted: { viewState.open(inputs()); _opened = true }
    Component.onDestruction: viewState.close()
    onCompanyGuidChanged: if (_opened) viewState.open(inputs())
    onFromDateChanged: if (_opened) viewState.open(inputs())
    onToDateChanged: if (_opened) viewState.open(inputs())

    Rectangle {
        id: bar
        z: 2
        width: screen.width
        height: Math.max(56 * AppTypography.scale, titleText.implicitHeight + 16)
        color: AppColors.page
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
        Item {
            id: back
            objectName: screen.receiptsShown ? "collections-customers-back" : "backButton"
            visible: screen.receiptsShown || Navigator.depth > 1
            x: 8
            width: visible ? 44 : 0
            height: 44
            anchors.verticalCenter: parent.verticalCenter
            StyledText { anchors.centerIn: parent; role: "reportAction"; tint: AppColors.accent; size: 24; text: "‹" }
            VTapArea {
                Accessible.name: screen.receiptsShown ? "Back to customers" : "Back"
                onTapped: if (!viewState.takeBack()) Navigator.back()
                HoverHandler { id: backHover }
            }
            VToolTip { text: screen.receiptsShown ? "Back to customers" : "Back"; visible: backHover.hovered; delay: 500 }
        }
        StyledText {
            id: titleText
            objectName: "collections-title"
            x: back.x + back.width + 8
            width: Math.max(0, screen.width - x - 60)
            anchors.verticalCenter: parent.verticalCenter
            role: "reportTitle"
            wrapMode: Text.Wrap
            text: viewState.title
        }
        Item {
            objectName: "collections-info"
            visible: viewState.hasReply
            x: parent.width - width - 8
            width: 44
            height: 44
            anchors.verticalCenter: parent.verticalCenter
            StyledText { anchors.centerIn: parent; role: "reportAction"; tint: AppColors.accent; text: "ⓘ" }
            VTapArea { Accessible.name: "About collections"; onTapped: viewState.info(); HoverHandler { id: infoHover } }
            VToolTip { text: "About collections"; visible: infoHover.hovered; delay: 500 }
        }
    }

    BusyIndicator {
        objectName: "collections-loading"
        visible: viewState.phase === CollectionsState.Loading
        running: visible
        anchors.centerIn: parent
    }
    RetryPrompt {
        objectName: "collections-failed"
        visible: viewState.phase === CollectionsState.Failed
        x: (screen.width - width) / 2
        width: screen.bodyWidth
        y: Math.max(bar.height + 16, (screen.height - height) / 2)
        text: "Collections could not be loaded"
        actionName: "collections-retry"
        onRetried: viewState.retry()
    }

    component Line: StyledText {
        role: "reportBody"
        width: parent ? parent.width : 0
        wrapMode: Text.Wrap
    }
    component Hero: Column {
        property string label
        property string value
        property string exact
        width: parent ? parent.width : 0
        spacing: 4
        Line { role: "reportSection"; text: parent.label }
        StyledText { objectName: "collections-hero"; width: parent.width; role: "reportHero"; size: viewState.heroSize(screen.width); wrapMode: Text.Wrap; text: parent.value }
        QbExactAmount { width: parent.width; wrap: true; text: parent.exact }
        Line { role: "caption"; text: "Cash and bank receipts" }
    }

    Flickable {
        id: customersList
        objectName: "collections-customers"
        visible: viewState.phase === CollectionsState.Customers
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentHeight: customersColumn.height + 32
        clip: true
        ScrollBar.vertical: ScrollBar {}
        Column {
            id: customersColumn
            width: screen.bodyWidth
            x: (screen.width - width) / 2
            y: 16
            spacing: 12
            Line { role: "reportName"; text: viewState.companyName }
            FinalDateControl {
                objectName: "collections-date-control"
                width: parent.width
                selection: viewState.selection
                onPeriodChosen: (period) => viewState.changePeriod(period)
            }
            OnbCard {
                width: parent.width
                Hero { label: "Collections by customer"; value: viewState.heroValue; exact: viewState.heroExact }
            }
            QbListCard {
                objectName: "collections-list"
                width: parent.width
                title: viewState.listTitle
                header: Column {
                    width: parent ? parent.width : 0
                    spacing: 8
                    TextField {
                        objectName: "collections-search"
                        width: parent.width
                        height: Math.max(44, contentHeight + 20)
                        leftPadding: 36
                        text: viewState.search
                        placeholderText: "Search customer"
                        placeholderTextColor: AppColors.muted
                        color: AppColors.ink
                        font.pixelSize: 14.5 * AppTypography.scale
                        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                        onTextEdited: viewState.setSearch(text)
                        Accessible.name: "Search customer"
                        background: Rectangle {
                            radius: 10
                            color: AppColors.card
                            border.width: parent.activeFocus ? 2 : 1
                            border.color: parent.activeFocus ? AppColors.accent : AppColors.border
                            QbGlyph { kind: "search"; x: 10; width: 18; height: 18; anchors.verticalCenter: parent.verticalCenter }
                        }
                    }
                    Line { role: "caption"; text: "Highest collections first" }
                }
                footer: viewState.customersMore !== "" ? customersMore : null
                Line {
                    objectName: "collections-empty"
                    visible: text !== ""
                    x: 16; width: parent.width - 32
                    topPadding: 12; bottomPadding: 12
                    text: viewState.customersEmpty
                }
                Repeater {
                    model: viewState.customers
                    delegate: Item {
                        id: customer
                        required property int index
                        required property string rowKey
                        required property string ledgerGuid
                        required property string name
                        required property string amount
                        readonly property bool stacked: viewState.rowStacked(width, AppTypography.scale)
                        objectName: rowKey
                        width: parent ? parent.width : 0
                        height: content.height + 24
                        Item {
                            id: content
                            x: 16; y: 12
                            width: parent.width - 32 - 20
                            height: customer.stacked ? nameText.height + 4 + amountText.height : Math.max(nameText.height, amountText.height)
                            StyledText {
                                id: nameText
                                width: customer.stacked ? parent.width : parent.width - amountText.width - 12
                                role: "reportName"; wrapMode: Text.Wrap; text: customer.name
                            }
                            StyledText {
                                id: amountText
                                objectName: "collections-customer-amount"
                                x: customer.stacked ? 0 : parent.width - width
                                y: customer.stacked ? nameText.height + 4 : 0
                                role: "reportName"; text: customer.amount
                            }
                        }
                        StyledText { anchors.right: parent.right; anchors.rightMargin: 14; anchors.verticalCenter: parent.verticalCenter; role: "reportAction"; tint: AppColors.accent; text: "›" }
                        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
                        VTapArea { Accessible.name: customer.name; onTapped: viewState.chooseCustomer(customer.ledgerGuid) }
                    }
                }
            }
        }
    }
    VButton {
        id: customersMore
        role: VButton.Footer
        width: parent ? parent.width : implicitWidth
        font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
        color: AppColors.accent
        objectName: "collections-more"
        visible: viewState.customersMore !== ""
        text: viewState.customersMore
        onTapped: viewState.loadMoreCustomers()
    }

    Flickable {
        id: detail
        objectName: viewState.detailKey
        visible: screen.receiptsShown
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentHeight: detailColumn.height + 32
        clip: true
        ScrollBar.vertical: ScrollBar {}
        ProgressBar {
            objectName: "collections-opening"
            visible: viewState.opening
            indeterminate: true
            width: parent.width
            z: 1
        }
        Column {
            id: detailColumn
            width: screen.bodyWidth
            x: (screen.width - width) / 2
            y: 16
            spacing: 12
            Line { role: "reportName"; text: viewState.companyName }
            Line { objectName: "collections-period"; text: viewState.periodLine }
            Line { objectName: "collections-customer-name"; role: "reportTitle"; text: viewState.customerName }
            OnbCard {
                visible: !viewState.missing
                width: parent.width
                Hero { label: "Collected"; value: viewState.customerValue; exact: viewState.customerExact }
            }
            QbListCard {
                objectName: "collections-receipts"
                width: parent.width
                title: "Supporting receipts"
                footer: viewState.receiptsMore !== "" ? receiptsMore : null
                Line {
                    objectName: "collections-receipts-empty"
                    visible: text !== ""
                    x: 16; width: parent.width - 32
                    topPadding: 12; bottomPadding: 12
                    text: viewState.receiptsEmpty
                }
                Repeater {
                    model: viewState.receipts
                    delegate: Item {
                        id: receipt
                        required property string rowKey
                        required property string voucherGuid
                        required property string title
                        required property string date
                        required property string amount
                        objectName: rowKey
                        width: parent ? parent.width : 0
                        height: receiptColumn.height + 24
                        Column {
                            id: receiptColumn
                            x: 16; y: 12
                            width: parent.width - 32 - 20
                            spacing: 4
                            StyledText { width: parent.width; role: "reportName"; wrapMode: Text.Wrap; text: receipt.title }
                            Flow {
                                width: parent.width
                                spacing: 8
                                StyledText { id: dateText; role: "caption"; text: receipt.date }
                                Item { width: Math.max(0, receiptColumn.width - dateText.width - amountText2.width - 16); height: 1 }
                                StyledText { id: amountText2; role: "reportBody"; text: receipt.amount }
                            }
                        }
                        StyledText { anchors.right: parent.right; anchors.rightMargin: 14; anchors.verticalCenter: parent.verticalCenter; role: "reportAction"; tint: AppColors.accent; text: "›" }
                        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
                        VTapArea { enabled: !viewState.opening; Accessible.name: receipt.title; onTapped: viewState.openReceipt(receipt.voucherGuid) }
                    }
                }
            }
        }
    }
    VButton {
        id: receiptsMore
        role: VButton.Footer
        width: parent ? parent.width : implicitWidth
        font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
        color: AppColors.accent
        objectName: "collections-more-receipts"
        visible: viewState.receiptsMore !== ""
        text: viewState.receiptsMore
        onTapped: viewState.loadMoreReceipts()
    }
}
