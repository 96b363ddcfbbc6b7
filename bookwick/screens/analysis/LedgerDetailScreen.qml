pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Analysis

// One ledger over a range: the header with the date chip and the opening and closing, the month summary or
// an open month's vouchers, and the footer; the export sheet from the bar.
Item {
    id: screen
    objectName: "ledgerDetailScreen"
    property alias screenState: viewState
    property string companyGuid: ""
    property string companyName: ""
    property string ledgerName: ""
    property string fromDate: ""
    property string toDate: ""
    readonly property real s: AppTypography.scale

    // The system back closes an open month before the page.
    function takeBack() { return viewState.back() }

    LedgerDetailScreenState { id: viewState }
    LedgerExportSheet { id: exportSheet; screenState: viewState }

    // Cells by weight: a row's width shared out.
    component WeightedRow: Row {
        id: wrow
        property var weights: []
        readonly property real unit: width / weights.reduce((a, b) => a + b, 0)
        function at(i) { return unit * weights[i] }
    }
    // The keyboard's ring on the current voucher row, over the row's cells.
    component CurrentRing: Rectangle {
        property bool current: false
        z: 2
        anchors.fill: parent
        visible: current && AppFocus.fromKeyboard && vouchers.activeFocus
        color: "transparent"
        border.width: 2
        border.color: AppColors.focusRing
    }

    ReportPage {
        id: page
        anchors.fill: parent
        reportState: viewState
        color: AppColors.background
        topBar: Component {
            AnalysisBar {
                title: viewState.title
                exportShown: true
                exportEnabled: viewState.canExport
                exportTip: "Export as XML"
                onRefreshed: viewState.refresh()
                onExported: exportSheet.open()
            }
        }
        loadingContent: BusyIndicator { objectName: "ledgerLoading"; anchors.centerIn: parent; running: page.loadingShown }

        Item {
            id: body
            anchors.fill: parent
            opacity: page.loadedShown ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 500; easing.type: Easing.OutCubic } }

            Column {
                id: header
                x: 12
                y: 10
                width: parent.width - 24
                spacing: 8
                VText { objectName: "ledgerCompanyName"; width: parent.width; text: viewState.companyName; elide: Text.ElideRight; font.pixelSize: 13 * screen.s; color: AppColors.mutedText }
                Flow {
                    width: parent.width
                    spacing: 12
                    Rectangle {
                        objectName: "ledger-change-period"
                        width: chipRow.implicitWidth + 20
                        height: Math.max(36, chipRow.implicitHeight + 12)
                        radius: height / 2
                        color: AppColors.infoBg
                        Row {
                            id: chipRow
                            anchors.centerIn: parent
                            spacing: 6
                            VText { text: "📅"; font.pixelSize: 13 * screen.s }
                            VText { objectName: "ledgerPeriodText"; text: viewState.periodText; font.pixelSize: 13 * screen.s; font.weight: Font.DemiBold; color: AppColors.infoFg }
                            VText { text: "✎"; font.pixelSize: 13 * screen.s; color: AppColors.infoFg }
                        }
                        VTapArea { Accessible.name: "Change period " + viewState.periodText; onTapped: viewState.changePeriod() }
                    }
                    Row {
                        spacing: 16
                        Column {
                            VText { text: "Opening"; font.pixelSize: 11 * screen.s; color: AppColors.mutedText }
                            VText { objectName: "ledgerOpening"; text: viewState.openingText; color: viewState.openingColor; font.weight: Font.Bold; font.pixelSize: 14 * screen.s }
                        }
                        Column {
                            VText { text: "Closing"; font.pixelSize: 11 * screen.s; color: AppColors.mutedText }
                            VText { objectName: "ledgerClosing"; text: viewState.closingText; color: viewState.closingColor; font.weight: Font.Bold; font.pixelSize: 14 * screen.s }
                        }
                    }
                }
                Rectangle {
                    objectName: "ledgerMonthCrumb"
                    visible: viewState.monthOpen
                    width: crumbRow.implicitWidth + 16
                    height: Math.max(32, crumbRow.implicitHeight + 8)
                    radius: 8
                    color: "transparent"
                    Row {
                        id: crumbRow
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        VText { text: "‹ All months"; color: AppColors.brandInk; font.weight: Font.DemiBold; font.pixelSize: 13 * screen.s }
                        VText { objectName: "ledgerMonthCrumbText"; text: viewState.monthCrumb; font.pixelSize: 13 * screen.s }
                    }
                    VTapArea { Accessible.name: "All months"; onTapped: viewState.closeMonth() }
                }
            }

            Rectangle {
                id: tableHead
                y: header.y + header.height + 8
                width: parent.width
                height: Math.max(32, 20 * screen.s + 12)
                color: AppColors.pillBg
                // Both heads are made with the page; opening a month only swaps which one shows.
                component HeadCells: WeightedRow {
                    id: cells
                    property var labels: []
                    property int rightFrom: 1
                    x: 12
                    width: parent.width - 24
                    anchors.verticalCenter: parent.verticalCenter
                    Repeater {
                        model: cells.labels
                        delegate: VText {
                            required property int index
                            required property string modelData
                            width: cells.at(index)
                            horizontalAlignment: index >= cells.rightFrom ? Text.AlignRight : Text.AlignLeft
                            text: modelData
                            font.pixelSize: 11 * screen.s
                            font.weight: Font.Bold
                            color: AppColors.mutedText
                            elide: Text.ElideRight
                        }
                    }
                }
                HeadCells {
                    visible: !viewState.monthOpen
                    weights: [4, 2, 3, 3, 4]
                    labels: ["Month", "Txns", "Debit", "Credit", "Closing"]
                }
                HeadCells {
                    readonly property bool stacked: screen.width < 600
                    visible: viewState.monthOpen
                    weights: stacked ? [3, 1] : [2, 3, 2, 2, 2, 2, 2]
                    labels: stacked ? ["Date · Particulars", "Balance"] : ["Date", "Particulars", "Vch Type", "Vch No.", "Debit", "Credit", "Balance"]
                    rightFrom: stacked ? 1 : 4
                }
            }

            ListView {
                id: months
                objectName: "ledgerMonths"
                visible: !viewState.monthOpen && !viewState.noTransactions
                y: tableHead.y + tableHead.height
                width: parent.width
                height: footer.y - y
                clip: true
                model: viewState.monthRows
                delegate: Rectangle {
                    id: monthRow
                    objectName: "ledgerMonthRow"
                    required property string rowKey
                    required property string month
                    required property string count
                    required property string debit
                    required property color debitColor
                    required property string credit
                    required property color creditColor
                    required property string closing
                    required property color closingColor
                    required property bool tinted
                    width: months.width
                    height: Math.max(40, 20 * screen.s + 18)
                    color: tinted ? AppColors.background : AppColors.surface
                    WeightedRow {
                        id: mcells
                        x: 12
                        width: parent.width - 24
                        anchors.verticalCenter: parent.verticalCenter
                        weights: [4, 2, 3, 3, 4]
                        VText { objectName: "ledgerMonthName"; width: mcells.at(0); text: monthRow.month + "  ›"; font.pixelSize: 12 * screen.s; elide: Text.ElideRight }
                        VText { objectName: "ledgerMonthCount"; width: mcells.at(1); horizontalAlignment: Text.AlignRight; text: monthRow.count; font.pixelSize: 12 * screen.s }
                        VText { width: mcells.at(2); horizontalAlignment: Text.AlignRight; text: monthRow.debit; color: monthRow.debitColor; font.pixelSize: 12 * screen.s; elide: Text.ElideLeft }
                        VText { width: mcells.at(3); horizontalAlignment: Text.AlignRight; text: monthRow.credit; color: monthRow.creditColor; font.pixelSize: 12 * screen.s; elide: Text.ElideLeft }
                        VText { objectName: "ledgerMonthClosing"; width: mcells.at(4); horizontalAlignment: Text.AlignRight; text: monthRow.closing; color: monthRow.closingColor; font.pixelSize: 12 * screen.s; elide: Text.ElideLeft }
                    }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.divider }
                    VTapArea { Accessible.name: monthRow.month; onTapped: viewState.openMonth(monthRow.rowKey) }
                }
            }

            ListView {
                id: vouchers
                objectName: "ledgerVouchers"
                visible: viewState.monthOpen
                y: tableHead.y + tableHead.height
                width: parent.width
                height: footer.y - y
                clip: true
                model: viewState.voucherRows
                // Row heights once for the page rather than from each row's texts.
                readonly property real wideRowHeight: Math.max(40, 20 * screen.s + 18)
                readonly property real phoneLineTwo: 8 + lineMetrics.height + 2
                readonly property real phoneRowHeight: phoneLineTwo + smallMetrics.height + 8
                FontMetrics { id: lineMetrics; font.family: "Inter"; font.pixelSize: 12 * screen.s }
                FontMetrics { id: smallMetrics; font.family: "Inter"; font.pixelSize: 11 * screen.s }
                // One tap handler, key handler and focus ring for the list rather than a pressable area in
                // every row: a month can be thousands of vouchers, and each row is made as it scrolls in.
                function openAt(row) { if (row) viewState.openVoucher(row.position) }
                TapHandler { onTapped: (point) => vouchers.openAt(vouchers.itemAt(point.position.x + vouchers.contentX, point.position.y + vouchers.contentY)) }
                activeFocusOnTab: count > 0
                keyNavigationEnabled: true
                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        event.accepted = true
                        vouchers.openAt(vouchers.currentItem)
                    }
                }
                // A row holds only the layout in use: the view changes its delegate when the page crosses 600.
                delegate: screen.width < 600 ? phoneVoucher : wideVoucher
            }

            Component {
                id: wideVoucher
                Rectangle {
                    id: vRow
                    objectName: "ledgerVoucherRow"
                    required property int position
                    required property string date
                    required property string particulars
                    required property string badge
                    required property string voucherType
                    required property string voucherNumber
                    required property string debit
                    required property color debitColor
                    required property string credit
                    required property color creditColor
                    required property string balance
                    required property color balanceColor
                    required property bool tinted
                    width: vouchers.width
                    height: vouchers.wideRowHeight
                    color: tinted ? AppColors.background : AppColors.surface
                    // Cells by the weights 2, 3, 2, 2, 2, 2, 2 of the head.
                    readonly property real unit: (width - 24) / 15
                    VText { x: 12; width: vRow.unit * 2; anchors.verticalCenter: parent.verticalCenter; text: vRow.date; color: AppColors.mutedText; font.pixelSize: 11 * screen.s; elide: Text.ElideRight }
                    VText { objectName: "ledgerVoucherParticulars"; x: 12 + vRow.unit * 2; width: vRow.unit * 3 - (badgeText.visible ? badgeText.implicitWidth + 4 : 0); anchors.verticalCenter: parent.verticalCenter; text: vRow.particulars; font.pixelSize: 12 * screen.s; elide: Text.ElideRight; maximumLineCount: 1 }
                    VText { id: badgeText; objectName: "ledgerVoucherBadge"; visible: vRow.badge !== ""; x: 12 + vRow.unit * 5 - implicitWidth; anchors.verticalCenter: parent.verticalCenter; text: vRow.badge; color: AppColors.mutedText; font.pixelSize: 11 * screen.s }
                    VText { x: 12 + vRow.unit * 5; width: vRow.unit * 2; anchors.verticalCenter: parent.verticalCenter; horizontalAlignment: Text.AlignHCenter; text: vRow.voucherType; color: AppColors.infoFg; font.pixelSize: 11 * screen.s; elide: Text.ElideRight }
                    VText { x: 12 + vRow.unit * 7; width: vRow.unit * 2; anchors.verticalCenter: parent.verticalCenter; horizontalAlignment: Text.AlignHCenter; text: vRow.voucherNumber; font.pixelSize: 11 * screen.s; elide: Text.ElideRight }
                    VText { x: 12 + vRow.unit * 9; width: vRow.unit * 2; anchors.verticalCenter: parent.verticalCenter; horizontalAlignment: Text.AlignRight; text: vRow.debit; color: vRow.debitColor; font.pixelSize: 11 * screen.s; elide: Text.ElideLeft }
                    VText { x: 12 + vRow.unit * 11; width: vRow.unit * 2; anchors.verticalCenter: parent.verticalCenter; horizontalAlignment: Text.AlignRight; text: vRow.credit; color: vRow.creditColor; font.pixelSize: 11 * screen.s; elide: Text.ElideLeft }
                    VText { objectName: "ledgerVoucherBalance"; x: 12 + vRow.unit * 13; width: vRow.unit * 2; anchors.verticalCenter: parent.verticalCenter; horizontalAlignment: Text.AlignRight; text: vRow.balance; color: vRow.balanceColor; font.weight: Font.Bold; font.pixelSize: 11 * screen.s; elide: Text.ElideLeft }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.divider }
                    CurrentRing { current: vRow.ListView.isCurrentItem }
                    Accessible.role: Accessible.Button
                    Accessible.name: particulars
                    Accessible.onPressAction: viewState.openVoucher(position)
                }
            }

            // On a phone: the date and particulars over the type, number and amount, the balance at the right.
            Component {
                id: phoneVoucher
                Rectangle {
                    id: pRow
                    objectName: "ledgerVoucherRow"
                    required property int position
                    required property string particulars
                    required property string headline
                    required property string typeLine
                    required property string amount
                    required property color amountColor
                    required property string balance
                    required property color balanceColor
                    required property bool tinted
                    width: vouchers.width
                    height: vouchers.phoneRowHeight
                    color: tinted ? AppColors.background : AppColors.surface
                    VText { objectName: "ledgerVoucherParticulars"; x: 12; y: 8; width: parent.width - 32 - stackedBalance.implicitWidth; text: pRow.headline; font.pixelSize: 12 * screen.s; elide: Text.ElideRight; maximumLineCount: 1 }
                    VText { id: stackedBalance; objectName: "ledgerVoucherBalance"; x: parent.width - 12 - implicitWidth; y: 8; text: pRow.balance; color: pRow.balanceColor; font.weight: Font.Bold; font.pixelSize: 12 * screen.s }
                    VText { x: 12; y: vouchers.phoneLineTwo; width: parent.width - 32 - stackedAmount.implicitWidth; text: pRow.typeLine; color: AppColors.mutedText; font.pixelSize: 11 * screen.s; elide: Text.ElideRight }
                    VText { id: stackedAmount; x: parent.width - 12 - implicitWidth; y: vouchers.phoneLineTwo; text: pRow.amount; color: pRow.amountColor; font.pixelSize: 11 * screen.s }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.divider }
                    CurrentRing { current: pRow.ListView.isCurrentItem }
                    Accessible.role: Accessible.Button
                    Accessible.name: particulars
                    Accessible.onPressAction: viewState.openVoucher(position)
                }
            }

            Column {
                objectName: "ledgerNoTransactions"
                visible: viewState.noTransactions
                anchors.centerIn: parent
                spacing: 8
                VText { anchors.horizontalCenter: parent.horizontalCenter; text: "🧾"; font.pixelSize: 40 * screen.s }
                VText { text: "No transactions found"; color: AppColors.mutedText; font.pixelSize: 14 * screen.s }
            }

            Rectangle {
                id: footer
                objectName: "ledgerFooter"
                y: parent.height - height
                width: parent.width
                height: footRow.implicitHeight + 16
                color: AppColors.surface
                Rectangle { width: parent.width; height: 1; color: AppColors.line }
                Rectangle {
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: countText.implicitWidth + 16
                    height: countText.implicitHeight + 8
                    radius: height / 2
                    color: AppColors.pillBg
                    VText { id: countText; objectName: "ledgerFooterCount"; anchors.centerIn: parent; text: viewState.footerCount; font.pixelSize: 12 * screen.s; font.weight: Font.DemiBold }
                }
                Row {
                    id: footRow
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 14
                    Column {
                        VText { text: "Debit"; color: AppColors.analysisLedgerRed; font.pixelSize: 11 * screen.s }
                        VText { objectName: "ledgerFooterDebit"; text: viewState.footerDebit; font.pixelSize: 12 * screen.s }
                    }
                    Column {
                        VText { text: "Credit"; color: AppColors.analysisLedgerGreen; font.pixelSize: 11 * screen.s }
                        VText { objectName: "ledgerFooterCredit"; text: viewState.footerCredit; font.pixelSize: 12 * screen.s }
                    }
                    Column {
                        VText { text: "Balance"; color: AppColors.mutedText; font.pixelSize: 11 * screen.s }
                        VText { objectName: "ledgerFooterBalance"; text: viewState.footerBalance; color: viewState.footerBalanceColor; font.weight: Font.Bold; font.pixelSize: 12 * screen.s }
                    }
                }
            }
        }
    }

    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, ledgerName: ledgerName,
                                            fromDate: fromDate, toDate: toDate })
}
