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
                WeightedRow {
                    id: headCells
                    x: 12
                    width: parent.width - 24
                    anchors.verticalCenter: parent.verticalCenter
                    readonly property bool stacked: screen.width < 600
                    weights: viewState.monthOpen ? (stacked ? [3, 1] : [2, 3, 2, 2, 2, 2, 2]) : [4, 2, 3, 3, 4]
                    Repeater {
                        model: viewState.monthOpen ? (headCells.stacked ? ["Date · Particulars", "Balance"]
                                                                        : ["Date", "Particulars", "Vch Type", "Vch No.", "Debit", "Credit", "Balance"])
                                                   : ["Month", "Txns", "Debit", "Credit", "Closing"]
                        delegate: VText {
                            required property int index
                            required property string modelData
                            width: headCells.at(index)
                            horizontalAlignment: (viewState.monthOpen ? index >= (headCells.stacked ? 1 : 4) : index >= 1) ? Text.AlignRight : Text.AlignLeft
                            text: modelData
                            font.pixelSize: 11 * screen.s
                            font.weight: Font.Bold
                            color: AppColors.mutedText
                            elide: Text.ElideRight
                        }
                    }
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
                delegate: Rectangle {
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
                    readonly property bool stacked: screen.width < 600
                    width: vouchers.width
                    height: stacked ? lineTwo.y + lineTwo.implicitHeight + 8 : Math.max(40, 20 * screen.s + 18)
                    color: tinted ? AppColors.background : AppColors.surface
                    WeightedRow {
                        id: vcells
                        visible: !vRow.stacked
                        x: 12
                        width: parent.width - 24
                        anchors.verticalCenter: parent.verticalCenter
                        weights: [2, 3, 2, 2, 2, 2, 2]
                        VText { width: vcells.at(0); text: vRow.date; color: AppColors.mutedText; font.pixelSize: 11 * screen.s; elide: Text.ElideRight }
                        Row {
                            width: vcells.at(1)
                            spacing: 4
                            VText { objectName: "ledgerVoucherParticulars"; width: parent.width - (badgeText.visible ? badgeText.implicitWidth + 4 : 0); text: vRow.particulars; font.pixelSize: 12 * screen.s; elide: Text.ElideRight; maximumLineCount: 1 }
                            VText { id: badgeText; objectName: "ledgerVoucherBadge"; visible: vRow.badge !== ""; text: vRow.badge; color: AppColors.mutedText; font.pixelSize: 11 * screen.s }
                        }
                        VText { width: vcells.at(2); horizontalAlignment: Text.AlignHCenter; text: vRow.voucherType; color: AppColors.infoFg; font.pixelSize: 11 * screen.s; elide: Text.ElideRight }
                        VText { width: vcells.at(3); horizontalAlignment: Text.AlignHCenter; text: vRow.voucherNumber; font.pixelSize: 11 * screen.s; elide: Text.ElideRight }
                        VText { width: vcells.at(4); horizontalAlignment: Text.AlignRight; text: vRow.debit; color: vRow.debitColor; font.pixelSize: 11 * screen.s; elide: Text.ElideLeft }
                        VText { width: vcells.at(5); horizontalAlignment: Text.AlignRight; text: vRow.credit; color: vRow.creditColor; font.pixelSize: 11 * screen.s; elide: Text.ElideLeft }
                        VText { objectName: "ledgerVoucherBalance"; width: vcells.at(6); horizontalAlignment: Text.AlignRight; text: vRow.balance; color: vRow.balanceColor; font.weight: Font.Bold; font.pixelSize: 11 * screen.s; elide: Text.ElideLeft }
                    }
                    // On a phone: the date and particulars over the type, number and amount, the balance at the right.
                    Item {
                        visible: vRow.stacked
                        anchors.fill: parent
                        VText { id: lineOne; objectName: "ledgerVoucherParticulars"; x: 12; y: 8; width: parent.width - 24 - stackedBalance.implicitWidth - 8; text: vRow.date + "  " + vRow.particulars + (vRow.badge !== "" ? "  " + vRow.badge : ""); font.pixelSize: 12 * screen.s; elide: Text.ElideRight; maximumLineCount: 1 }
                        VText { id: stackedBalance; anchors.right: parent.right; anchors.rightMargin: 12; y: 8; text: vRow.balance; color: vRow.balanceColor; font.weight: Font.Bold; font.pixelSize: 12 * screen.s }
                        VText { id: lineTwo; x: 12; y: lineOne.y + lineOne.implicitHeight + 2; width: parent.width - 24 - stackedAmount.implicitWidth - 8; text: vRow.voucherType + " · " + vRow.voucherNumber; color: AppColors.mutedText; font.pixelSize: 11 * screen.s; elide: Text.ElideRight }
                        VText { id: stackedAmount; anchors.right: parent.right; anchors.rightMargin: 12; y: lineTwo.y; text: vRow.debit !== "-" ? vRow.debit : vRow.credit; color: vRow.debit !== "-" ? vRow.debitColor : vRow.creditColor; font.pixelSize: 11 * screen.s }
                    }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.divider }
                    VTapArea { Accessible.name: vRow.particulars; onTapped: viewState.openVoucher(vRow.position) }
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
                        VText { text: "Debit"; color: AnalysisLook.ledgerRed; font.pixelSize: 11 * screen.s }
                        VText { objectName: "ledgerFooterDebit"; text: viewState.footerDebit; font.pixelSize: 12 * screen.s }
                    }
                    Column {
                        VText { text: "Credit"; color: AnalysisLook.ledgerGreen; font.pixelSize: 11 * screen.s }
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
