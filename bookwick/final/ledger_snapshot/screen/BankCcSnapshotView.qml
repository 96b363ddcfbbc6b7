pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Final.LedgerSnapshot
import Velmora.Final.Shared

// The CC/OD view of a bank ledger: the headline the books give, the extremes, receipts and payments with
// their breakdowns, and the latest activity five at a time. Every tap goes back to the page's state.
Rectangle {
    id: root
    objectName: "bankCcSnapshotView"
    property CashBankLedgerScreenState page
    property BankCcSnapshotViewState view
    property real bodyWidth: width - 32
    property real bodyX: 16
    readonly property real s: AppTypography.scale
    readonly property bool stacked: AppTypography.scale > 1.4
    color: AppColors.background

    PageBar {
        id: bar
        width: parent.width
        title: "Bank CC / OD snapshot"
    }

    Flickable {
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentHeight: col.implicitHeight + 32
        clip: true
        Column {
            id: col
            x: root.bodyX
            y: 16
            width: root.bodyWidth
            spacing: 12

            VButton {
                role: VButton.Secondary; look: FinalLooks.boxAction
                id: ccMenuButton
                objectName: "ccAccountTypeMenuButton"
                visible: root.page && root.page.hasAccountMenu
                active: root.page && root.page.accountMenuEnabled
                text: "Account type"
                x: parent.width - width
                onTapped: ccMenu.open()
                tip: "Account type"
                Menu {
                    id: ccMenu
                    y: ccMenuButton.height
                    Repeater {
                        // Four fixed entries.
                        model: root.page ? root.page.accountMenu : []
                        MenuItem {
                            required property int index
                            required property string modelData
                            text: modelData
                            enabled: index > 0
                            onTriggered: root.page.accountMenuPicked(index)
                        }
                    }
                }
            }
            VText { font.pixelSize: 14 * AppTypography.scale; width: parent.width; wrapMode: Text.WordWrap; text: root.page ? root.page.companyName : ""
                    color: AppColors.textSecondary }
            VText { objectName: "ccLedgerName"; width: parent.width; wrapMode: Text.WordWrap
                    text: root.view ? root.view.ledgerName : ""; font.pixelSize: 20 * root.s; font.bold: true }
            VText { font.pixelSize: 14 * AppTypography.scale; width: parent.width; text: root.view ? root.view.rootGroup : ""; color: AppColors.textSecondary }
            VText { font.pixelSize: 14 * AppTypography.scale; visible: root.page && root.page.hasAccountMenu; width: parent.width; wrapMode: Text.WordWrap
                    text: "CC / OD view · Saved on this device"; color: AppColors.textSecondary }
            VText { font.pixelSize: 14 * AppTypography.scale; visible: text !== ""; width: parent.width; wrapMode: Text.WordWrap
                    text: root.page ? root.page.accountTypeMessage : ""; color: AppColors.dangerFg }
            Item {
                width: parent.width
                height: Math.max(ccPeriod.implicitHeight, ccChange.implicitHeight)
                VText { font.pixelSize: 14 * AppTypography.scale; id: ccPeriod; anchors.verticalCenter: parent.verticalCenter; text: root.page ? root.page.periodText : ""
                        color: AppColors.textSecondary }
                VButton { id: ccChange; objectName: "ccChangePeriod"; anchors.right: parent.right; text: "Change"
                          role: VButton.Secondary; look: FinalLooks.boxAction
                          onTapped: root.page.changePeriod() }
            }

            Rectangle {
                width: parent.width
                height: heroCol.implicitHeight + 32
                radius: 16
                color: AppColors.surface
                border.color: AppColors.divider
                Column {
                    id: heroCol
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 6
                    VText { font.pixelSize: 14 * AppTypography.scale; width: parent.width; wrapMode: Text.WordWrap; text: root.view ? root.view.heroLabel : ""
                            color: AppColors.textSecondary }
                    VText { objectName: "cc-closing-hero"; width: parent.width; wrapMode: Text.WrapAnywhere
                            text: root.view ? root.view.heroCompact : ""
                            font.pixelSize: (root.width >= 350 ? 34 : 27) * root.s; font.bold: true }
                    VText { font.pixelSize: 14 * AppTypography.scale; width: parent.width; wrapMode: Text.WrapAnywhere; text: root.view ? root.view.heroExact : "" }
                    VText { font.pixelSize: 14 * AppTypography.scale; text: root.view ? root.view.asOnText : ""; color: AppColors.textSecondary }
                    VText { font.pixelSize: 14 * AppTypography.scale; width: parent.width; wrapMode: Text.WordWrap; text: root.view ? root.view.periodChangeText : "" }
                }
            }

            Grid {
                objectName: "ccExtremes"
                width: parent.width
                columns: root.stacked ? 1 : 2
                columnSpacing: 12
                rowSpacing: 12
                Repeater {
                    // The lowest and the highest closing.
                    model: root.view ? [root.view.lowest, root.view.highest] : []
                    Column {
                        id: extremeDelegate
                        required property var modelData
                        width: root.stacked ? col.width : (col.width - 12) / 2
                        spacing: 2
                        VText { font.pixelSize: 14 * AppTypography.scale; width: parent.width; wrapMode: Text.WordWrap; text: extremeDelegate.modelData.label; color: AppColors.textSecondary }
                        VText { width: parent.width; wrapMode: Text.WrapAnywhere; text: extremeDelegate.modelData.compact; font.bold: true
                                font.pixelSize: 18 * root.s }
                        VText { font.pixelSize: 14 * AppTypography.scale; width: parent.width; wrapMode: Text.WrapAnywhere; text: extremeDelegate.modelData.exact }
                        VText { font.pixelSize: 14 * AppTypography.scale; visible: extremeDelegate.modelData.date !== ""; text: extremeDelegate.modelData.date; color: AppColors.textSecondary }
                    }
                }
            }
            VText { font.pixelSize: 14 * AppTypography.scale; visible: text !== ""; width: parent.width; wrapMode: Text.WordWrap; text: root.view ? root.view.reliefText : "" }
            Rectangle { width: parent.width; height: 1; color: AppColors.divider }

            Repeater {
                // Receipts, then payments.
                model: root.view ? [root.view.receipts, root.view.payments] : []
                Column {
                    id: flow
                    required property var modelData
                    required property int index
                    property bool open: false
                    width: col.width
                    spacing: 4
                    Item {
                        objectName: flow.index === 0 ? "cc-receipts" : "cc-payments"
                        width: parent.width
                        height: flowTitle.implicitHeight + 4
                        VText { font.pixelSize: 14 * AppTypography.scale; id: flowTitle; text: flow.modelData.title; font.bold: true; color: AppColors.brandInk }
                        VText { font.pixelSize: 14 * AppTypography.scale; anchors.right: parent.right; text: flow.modelData.compact; font.bold: true }
                        VTapArea { anchors.fill: parent
                                   onTapped: root.page.openGroups(flow.index === 0 ? "receipts" : "payments") }
                    }
                    Rectangle {
                        width: parent.width
                        height: 12
                        radius: 6
                        color: AppColors.chartGrid
                        Rectangle { height: parent.height; radius: 6; width: parent.width * flow.modelData.fraction
                                    color: flow.index === 0 ? AppColors.successFg : AppColors.dangerFg }
                    }
                    VText { font.pixelSize: 14 * AppTypography.scale; width: parent.width; wrapMode: Text.WrapAnywhere; text: flow.modelData.exact; color: AppColors.textSecondary }
                    Item {
                        width: parent.width
                        height: bdTitle.implicitHeight + 4
                        VText { font.pixelSize: 14 * AppTypography.scale; id: bdTitle; text: (flow.open ? "▾ " : "▸ ") + flow.modelData.breakdownTitle }
                        VTapArea { anchors.fill: parent; onTapped: flow.open = !flow.open }
                    }
                    Repeater {
                        model: flow.open ? flow.modelData.breakdownLines : []
                        VText { font.pixelSize: 14 * AppTypography.scale; required property string modelData; width: col.width; wrapMode: Text.WordWrap; text: modelData
                                color: AppColors.textSecondary }
                    }
                }
            }

            VText { font.pixelSize: 14 * AppTypography.scale; text: "Latest activity"; font.bold: true }
            VText { font.pixelSize: 14 * AppTypography.scale; visible: root.view && root.view.noActivity; text: "No entries in this period." }
            Repeater {
                // Five rows a page: the shown ones are always few.
                model: root.view ? root.view.activity : null
                delegate: Column {
                    id: act
                    required property string voucherGuid
                    required property string label
                    required property string amountText
                    required property string receiptText
                    required property string paymentText
                    required property string dateText
                    required property string voucherLine
                    objectName: "ccActivity-" + voucherGuid
                    width: col.width
                    spacing: 2
                    Item {
                        width: parent.width
                        height: Math.max(actLabel.implicitHeight, actAmount.implicitHeight)
                        VText { font.pixelSize: 14 * AppTypography.scale; id: actLabel; width: parent.width * 0.55; wrapMode: Text.WordWrap; text: act.label }
                        VText { font.pixelSize: 14 * AppTypography.scale; id: actAmount; anchors.right: parent.right; width: parent.width * 0.43
                                horizontalAlignment: Text.AlignRight; wrapMode: Text.WrapAnywhere; font.bold: true
                                text: act.amountText !== "" ? act.amountText
                                                            : "Receipts " + act.receiptText + "\nPayments " + act.paymentText }
                        VTapArea { anchors.fill: parent; onTapped: root.page.openVoucherTapped(act.voucherGuid) }
                    }
                    VText { font.pixelSize: 14 * AppTypography.scale; text: act.dateText; color: AppColors.textSecondary }
                    VText { font.pixelSize: 14 * AppTypography.scale; visible: act.voucherLine !== ""; text: act.voucherLine; color: AppColors.textSecondary }
                    Rectangle { width: parent.width; height: 1; color: AppColors.divider }
                }
            }
            VText { font.pixelSize: 14 * AppTypography.scale; objectName: "ccPagingLine"; visible: text !== ""; width: parent.width; wrapMode: Text.WordWrap
                    text: root.view ? root.view.pagingLine : "" }
            VButton { objectName: "ccPagingButton"; visible: text !== ""; width: parent.width
                      role: VButton.Secondary; look: FinalLooks.pageAction
                      text: root.view ? root.view.pagingButton : ""; active: root.view && root.view.pagingEnabled
                      onTapped: root.view.pagingTapped() }
            VText { font.pixelSize: 14 * AppTypography.scale; visible: root.page && root.page.openingVoucher; text: "Opening voucher…" }
            VButton { objectName: "ccOpenFullLedger"; width: parent.width; text: "Open full ledger"
                      role: VButton.Secondary; look: FinalLooks.pageAction
                      onTapped: root.page.openFullLedger() }
            // Folded until tapped.
            Item {
                id: about
                objectName: "ccAboutFigures"
                property bool open: false
                visible: root.view && root.view.aboutLines.length > 0
                width: parent.width
                height: visible ? aboutTitle.implicitHeight + 8 : 0
                VText { id: aboutTitle; font.pixelSize: 14 * AppTypography.scale; width: parent.width; wrapMode: Text.WordWrap
                        text: (about.open ? "▾ " : "▸ ") + "About these figures"; font.bold: true }
                VTapArea { anchors.fill: parent; onTapped: about.open = !about.open }
            }
            Repeater {
                model: about.open && root.view ? root.view.aboutLines : []
                VText { font.pixelSize: 14 * AppTypography.scale; required property string modelData; width: col.width; wrapMode: Text.WordWrap; text: modelData
                        color: AppColors.textSecondary }
            }
        }
    }
}
