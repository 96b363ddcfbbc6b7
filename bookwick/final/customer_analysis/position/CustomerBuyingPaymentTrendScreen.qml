pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.CustomerPosition

// "Buying & payment": month by month, sales including GST against cash and bank received, the closing line,
// the overdue headline and the vouchers behind every figure.
//   companyGuid, companyName, fromYmd, toYmd, ledgerGuid, customer / customerName, call / api / rpc.
Rectangle {
    id: screen
    objectName: "customerBuyingPaymentTrendScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string ledgerGuid
    property string customer
    property string customerName
    property var call
    property var api
    property var rpc
    readonly property real bodyWidth: Math.min(screen.width, 720) - 32
    readonly property real bodyX: (screen.width - bodyWidth) / 2
    readonly property color salesColor: AppColors.base(OnbKit.Income)
    readonly property color receiptsColor: AppColors.shade(OnbKit.Income, 1, 2)
    readonly property var headline: viewState.headline
    readonly property var month: viewState.month
    color: AppColors.page

    CustomerBuyingPaymentTrendScreenState {
        id: viewState
        layoutWidth: Math.min(screen.width, 720)
        textScale: AppTypography.scale
    }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: {
        viewState.open({ companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd,
                         ledgerGuid: ledgerGuid, customer: customer, customerName: customerName, call: call,
                         api: api, rpc: rpc })
        Later.call(viewState.start)
    }
    Component.onDestruction: viewState.setShown(false)

    Item {
        objectName: "buying-payment-information"
        visible: viewState.hasReply
        anchors.right: parent.right
        anchors.rightMargin: 8
        y: (frame.bodyTop - height) / 2
        z: 3
        width: 44; height: 44
        StyledText { anchors.centerIn: parent; role: "title"; text: "ⓘ" }
        VToolTip { text: "How to read this report"; visible: infoHover.hovered; delay: 500 }
        HoverHandler { id: infoHover }
        VTapArea { Accessible.name: "How to read this report"; onTapped: viewState.showInformation() }
    }

    ReportPage {
        id: frame
        anchors.fill: parent
        reportState: viewState
        statesOverBar: true
        defaultFailed: false
        barItem: PageBar { look: QbLooks.bar; title: "Buying & payment"; titleName: "buying-payment-title"; titleLines: 2; color: AppColors.card }
        loadingShown: viewState.body === CustomerBuyingPaymentTrendScreenState.Loading
        failedShown: viewState.body === CustomerBuyingPaymentTrendScreenState.Failed
        emptyShown: viewState.body === CustomerBuyingPaymentTrendScreenState.NoCustomer
        loadedShown: viewState.body === CustomerBuyingPaymentTrendScreenState.Report
                     || viewState.body === CustomerBuyingPaymentTrendScreenState.Unavailable
        loadingContent: BusyIndicator {
            anchors.centerIn: parent
            running: viewState.body === CustomerBuyingPaymentTrendScreenState.Loading
            visible: running
        }
        failedContent: RetryPrompt {
            readonly property var sentenceStyle: AppTypography.style("reportBody", AppTypography.context, undefined, undefined,
                                                                  undefined, Font.Normal)
            anchors.centerIn: parent
            width: screen.bodyWidth
            spacing: 12
            text: "Buying and payment trend could not be read."
            textName: "buying-payment-failed"
            textFont: sentenceStyle.font
            textColor: sentenceStyle.color
            actionName: "buying-payment-retry"
            actionLook: FinalLooks.retryBox
            onRetried: viewState.retry()
        }
        emptyContent: VButton {
            alignment: Qt.AlignHCenter; padding: 12; labelInset: 4; minHeight: 48
            wrap: true; horizontalAlignment: Text.AlignHCenter
            textStyle: AppTypography.style("labelStrong", AppTypography.context, undefined, undefined, undefined, Font.Normal)
            color: AppColors.accent; inactiveColor: AppColors.muted
            objectName: "buying-payment-choose-customer"
            anchors.centerIn: parent
            text: "Choose customer"
            onTapped: viewState.chooseCustomer()
        }

        Flickable {
            objectName: "buying-payment-report"
            anchors.fill: parent
            clip: true
            contentHeight: report.height + 34
            Column {
                id: report
                x: screen.bodyX
                y: 16
                width: screen.bodyWidth
                spacing: 18
                readonly property bool full: viewState.body === CustomerBuyingPaymentTrendScreenState.Report

                // identity
                Column {
                    width: parent.width
                    StyledText { role: "caption"; width: parent.width; wrapMode: Text.Wrap; text: viewState.companyName }
                    Item {
                        objectName: "buying-payment-customer"
                        width: parent.width
                        height: Math.max(48, nameRow.implicitHeight)
                        Row {
                            id: nameRow
                            width: parent.width
                            spacing: 6
                            StyledText {
                                id: nameText
                                role: "title"; size: 27
                                width: Math.min(implicitWidth, parent.width - 24)
                                wrapMode: Text.Wrap
                                text: viewState.customerName
                            }
                            StyledText { role: "title"; text: "▾"; anchors.verticalCenter: nameText.verticalCenter }
                        }
                        VTapArea { Accessible.name: "Change customer"; onTapped: viewState.chooseCustomer() }
                    }
                    Item { width: 1; height: 12 }
                    FinalDateControl {
                        objectName: "buying-payment-date-control"
                        width: parent.width
                        rangeKey: "final-date-applied"
                        showShortcuts: true
                        selection: viewState.periodSelection
                        onPeriodChosen: (period) => viewState.applyPeriod(period)
                    }
                }
                OnbEmpty {
                    visible: viewState.body === CustomerBuyingPaymentTrendScreenState.Unavailable
                    width: parent.width
                    text: viewState.unavailableText
                }

                // headline
                Column {
                    visible: report.full
                    width: parent.width
                    spacing: 0
                    StyledText { role: "caption"; width: parent.width; wrapMode: Text.Wrap; text: screen.headline.asOnCaption || "" }
                    Item { width: 1; height: 12 }
                    StyledText {
                        objectName: "buying-payment-headline"
                        role: "hero"; size: 27; width: parent.width; wrapMode: Text.Wrap
                        text: screen.headline.headline || ""
                    }
                    StyledText {
                        visible: text !== ""
                        role: "caption"; width: parent.width; wrapMode: Text.Wrap
                        text: screen.headline.overdueNote || ""
                    }
                    StyledText {
                        objectName: "overdue-unassessed"
                        visible: text !== ""
                        role: "labelStrong"; width: parent.width; wrapMode: Text.Wrap
                        text: screen.headline.unassessed || ""
                    }
                    Column {
                        visible: !!screen.headline.overdueShown
                        width: parent.width
                        spacing: 0
                        Item { width: 1; height: 12 }
                        StyledText {
                            objectName: "overdue-habit"
                            role: "labelStrong"; color: AppColors.dangerInk; width: parent.width; wrapMode: Text.Wrap
                            text: screen.headline.habitLine || ""
                        }
                        StyledText {
                            role: "caption"; width: parent.width; wrapMode: Text.Wrap
                            text: "Recorded terms take priority; see each bill’s due basis."
                        }
                        StyledText { objectName: "overdue-compact"; role: "hero"; text: screen.headline.overdueCompact || "" }
                        StyledText { objectName: "overdue-exact"; role: "caption"; text: screen.headline.overdueExact || "" }
                        Item { width: 1; height: 18 }
                        Grid {
                            width: parent.width
                            columns: viewState.factsStacked ? 1 : 2
                            columnSpacing: 12
                            rowSpacing: 18
                            readonly property real cell: viewState.factsStacked ? width : (width - 12) / 2
                            Fact {
                                width: parent.cell
                                label: "Overdue since"
                                value: screen.headline.sinceValue || ""
                                detail: screen.headline.sinceDetail || ""
                            }
                            Column {
                                width: parent.cell
                                Fact {
                                    width: parent.width
                                    label: "Sales since then · incl. GST"
                                    value: screen.headline.salesSinceCompact || ""
                                    detail: screen.headline.salesSinceExact || ""
                                }
                                VButton {
                                    alignment: Qt.AlignHCenter; padding: 12; labelInset: 4; minHeight: 48
                                    wrap: true; horizontalAlignment: Text.AlignHCenter
                                    textStyle: AppTypography.style("labelStrong", AppTypography.context, undefined, undefined, undefined, Font.Normal)
                                    color: AppColors.accent; inactiveColor: AppColors.muted
                                    objectName: "sales-since-support"
                                    text: screen.headline.salesSinceButton || ""
                                    active: !!screen.headline.salesSinceEnabled
                                    onTapped: viewState.openSupport("since")
                                }
                            }
                        }
                        VButton {
                            alignment: Qt.AlignHCenter; padding: 12; labelInset: 4; minHeight: 48
                            wrap: true; horizontalAlignment: Text.AlignHCenter
                            textStyle: AppTypography.style("labelStrong", AppTypography.context, undefined, undefined, undefined, Font.Normal)
                            color: AppColors.accent; inactiveColor: AppColors.muted
                            objectName: "overdue-bills-support"
                            text: screen.headline.overdueBillsButton || ""
                            active: !!screen.headline.overdueBillsEnabled
                            onTapped: viewState.openSupport("overdue")
                        }
                    }
                    StyledText { role: "caption"; width: parent.width; wrapMode: Text.Wrap; text: screen.headline.lastReceipt || "" }
                }

                // the trend card
                OnbCard {
                    visible: report.full
                    Column {
                        width: parent.width
                        spacing: 12
                        Flow {
                            width: parent.width
                            spacing: 18
                            Legend { swatch: screen.salesColor; text: "Sales · incl. GST" }
                            Legend { swatch: screen.receiptsColor; text: "Cash / bank received" }
                        }
                        StyledText {
                            visible: !screen.month.hasMonths
                            role: "caption"
                            text: "—"
                        }
                        Row {
                            id: bars
                            visible: !!screen.month.hasMonths
                            width: parent.width
                            height: 190 + 34
                            readonly property real slotWidth: repeater.count > 0 ? width / repeater.count : width
                            Repeater {
                                id: repeater
                                model: viewState.monthSlots
                                delegate: Item {
                                    id: slot
                                    required property string slotKey
                                    required property string axisLabel
                                    required property string label
                                    required property int index
                                    required property bool selected
                                    required property bool salesKnown
                                    required property bool receiptsKnown
                                    required property double sales
                                    required property double receipts
                                    objectName: slotKey
                                    width: bars.slotWidth
                                    height: bars.height
                                    Accessible.role: Accessible.Button
                                    Accessible.name: "Select " + label
                                    Accessible.checked: selected
                                    readonly property real barWidth: Math.max(4, (width - 9) / 2)
                                    Item {
                                        x: 3; width: slot.barWidth; height: 190
                                        TrendBarItem {
                                            visible: slot.salesKnown
                                            anchors.fill: parent
                                            fraction: slot.sales
                                            fillColor: screen.salesColor
                                            lineColor: AppColors.border
                                        }
                                        StyledText { visible: !slot.salesKnown; anchors.centerIn: parent; role: "caption"; text: "?" }
                                    }
                                    Item {
                                        x: 6 + slot.barWidth; width: slot.barWidth; height: 190
                                        TrendBarItem {
                                            visible: slot.receiptsKnown
                                            anchors.fill: parent
                                            fraction: slot.receipts
                                            fillColor: screen.receiptsColor
                                            lineColor: AppColors.border
                                        }
                                        StyledText { visible: !slot.receiptsKnown; anchors.centerIn: parent; role: "caption"; text: "?" }
                                    }
                                    StyledText {
                                        y: 196
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        role: "chartMeta"; selected: slot.selected
                                        text: slot.axisLabel
                                    }
                                    Rectangle {
                                        y: 220; width: parent.width - 8; x: 4; height: 2
                                        color: slot.selected ? AppColors.accent : "transparent"
                                    }
                                    VTapArea { Accessible.name: "Select " + slot.label; onTapped: viewState.selectMonth(slot.index) }
                                }
                            }
                        }
                        Row {
                            visible: !!screen.month.pagingShown
                            spacing: 12
                            VButton {
                                alignment: Qt.AlignHCenter; padding: 12; labelInset: 4; minHeight: 48
                                wrap: true; horizontalAlignment: Text.AlignHCenter
                                textStyle: AppTypography.style("labelStrong", AppTypography.context, undefined, undefined, undefined, Font.Normal)
                                color: AppColors.accent; inactiveColor: AppColors.muted
                                objectName: "buying-payment-earlier"
                                text: "Earlier months"
                                active: !!screen.month.earlierEnabled
                                onTapped: viewState.earlierMonths()
                            }
                            VButton {
                                alignment: Qt.AlignHCenter; padding: 12; labelInset: 4; minHeight: 48
                                wrap: true; horizontalAlignment: Text.AlignHCenter
                                textStyle: AppTypography.style("labelStrong", AppTypography.context, undefined, undefined, undefined, Font.Normal)
                                color: AppColors.accent; inactiveColor: AppColors.muted
                                objectName: "buying-payment-later"
                                text: "Later months"
                                active: !!screen.month.laterEnabled
                                onTapped: viewState.laterMonths()
                            }
                        }
                        StyledText { role: "caption"; width: parent.width; wrapMode: Text.Wrap; text: screen.month.partialCaption || "" }
                        StyledText {
                            role: "caption"; width: parent.width; wrapMode: Text.Wrap
                            text: "Below the line: negative amount. ?: receipt split unavailable."
                        }
                        Rectangle { width: parent.width; height: 1; color: AppColors.border }
                        Item {
                            width: parent.width
                            height: Math.max(selectedLabel.implicitHeight, where.implicitHeight)
                            StyledText { id: selectedLabel; role: "labelStrong"; text: screen.month.selectedLabel || "" }
                            StyledText { id: where; anchors.right: parent.right; role: "caption"; text: screen.month.selectedWhere || "" }
                        }
                        Grid {
                            width: parent.width
                            columns: viewState.metricsStacked ? 1 : 2
                            columnSpacing: 12
                            rowSpacing: 18
                            readonly property real cell: viewState.metricsStacked ? width : (width - 12) / 2
                            MonthMetric {
                                width: parent.cell
                                caption: "Sales · incl. GST"
                                compactKey: "selected-sales-compact"
                                compact: screen.month.salesCompact || ""
                                exact: screen.month.salesExact || ""
                                buttonKey: "selected-sales-support"
                                buttonText: "Show supporting bills"
                                buttonActive: !!screen.month.salesSupport
                                onOpened: viewState.openSupport("sales")
                            }
                            MonthMetric {
                                width: parent.cell
                                caption: "Cash / bank received"
                                compactKey: "selected-receipts-compact"
                                compact: screen.month.receiptsCompact || ""
                                exact: screen.month.receiptsExact || ""
                                buttonKey: "selected-receipts-support"
                                buttonText: "Show supporting receipts"
                                buttonActive: !!screen.month.receiptsSupport
                                onOpened: viewState.openSupport("receipts")
                            }
                        }
                    }
                }

                // the closing card
                OnbCard {
                    visible: report.full && !!screen.month.hasMonths
                    Column {
                        width: parent.width
                        spacing: 12
                        Flow {
                            width: parent.width
                            spacing: 18
                            Column {
                                StyledText { role: "rowName"; text: "Closing outstanding" }
                                StyledText { role: "caption"; text: screen.month.closingDate || "" }
                            }
                            Column {
                                StyledText { objectName: "selected-closing-compact"; role: "hero"; size: 27; text: screen.month.closingCompact || "" }
                                StyledText { role: "caption"; text: screen.month.closingExact || "" }
                            }
                        }
                        ClosingTrendItem {
                            objectName: "closing-trend-line"
                            width: parent.width
                            height: 58
                            values: viewState.closingValues
                            selected: viewState.selectedIndex
                            lineColor: AppColors.muted
                            dotColor: AppColors.ink
                        }
                        StyledText {
                            role: "caption"; width: parent.width; wrapMode: Text.Wrap
                            text: "Dr: customer owes you. Cr: credit balance. Includes amounts not yet overdue."
                        }
                        Rectangle { width: parent.width; height: 1; color: AppColors.border }
                        VButton {
                            alignment: Qt.AlignHCenter; padding: 12; labelInset: 4; minHeight: 48
                            wrap: true; horizontalAlignment: Text.AlignHCenter
                            textStyle: AppTypography.style("labelStrong", AppTypography.context, undefined, undefined, undefined, Font.Normal)
                            color: AppColors.accent; inactiveColor: AppColors.muted
                            objectName: "month-details"
                            text: "View month details"
                            onTapped: viewState.showMonthDetails()
                        }
                    }
                }
            }
        }
    }

    component Fact: Column {
        property string label
        property string value
        property string detail
        spacing: 0
        StyledText { role: "caption"; width: parent.width; wrapMode: Text.Wrap; text: parent.label }
        Item { width: 1; height: 4 }
        StyledText { role: "metric"; size: 17; width: parent.width; wrapMode: Text.Wrap; text: parent.value }
        StyledText { visible: text !== ""; role: "caption"; width: parent.width; wrapMode: Text.Wrap; text: parent.detail }
    }
    component Legend: Row {
        property color swatch
        property string text
        spacing: 6
        Rectangle { width: 10; height: 10; radius: 2; color: parent.swatch; anchors.verticalCenter: parent.verticalCenter }
        StyledText { role: "caption"; text: parent.text; width: Math.min(implicitWidth, screen.width - 64); wrapMode: Text.Wrap }
    }
    component MonthMetric: Column {
        id: metric
        property string caption
        property string compactKey
        property string compact
        property string exact
        property string buttonKey
        property string buttonText
        property bool buttonActive
        signal opened()
        spacing: 0
        StyledText { role: "caption"; text: metric.caption }
        Item { width: 1; height: 12 }
        StyledText { objectName: metric.compactKey; role: "hero"; size: 27; text: metric.compact }
        StyledText { role: "caption"; text: metric.exact }
        VButton {
            alignment: Qt.AlignHCenter; padding: 12; labelInset: 4; minHeight: 48
            wrap: true; horizontalAlignment: Text.AlignHCenter
            textStyle: AppTypography.style("labelStrong", AppTypography.context, undefined, undefined, undefined, Font.Normal)
            color: AppColors.accent; inactiveColor: AppColors.muted
            objectName: metric.buttonKey
            width: Math.min(implicitWidth, metric.width)
            text: metric.buttonText
            active: metric.buttonActive
            onTapped: metric.opened()
        }
    }
}
