pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Final.LedgerSnapshot
import Velmora.Final.Shared

// One cash or bank ledger over a period: the snapshot (closing balance, opening to closing through receipts
// and payments, or the CC/OD view of an overdraft account) or, with fullLedger, every voucher with its running
// balance, a hundred at a time. Texts and figures come worded from the state.
Rectangle {
    id: screen
    objectName: "cashBankLedgerScreen"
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
    property bool fullLedger: false
    property string apiClass
    property var periodApi
    property var rpc
    property var call
    property var api
    property var ledgerApi
    readonly property real s: AppTypography.scale
    readonly property real bodyWidth: Math.min(width, 640) - 32
    readonly property real bodyX: (width - bodyWidth) / 2
    color: AppColors.background

    // The page's head in both modes: company, ledger, its group and the period with its picker.
    component LedgerHead: Column {
        spacing: 12
                VText { font.pixelSize: 14 * AppTypography.scale; objectName: "ledgerCompany"; width: parent.width; wrapMode: Text.WordWrap; text: viewState.companyName
                        color: AppColors.textSecondary }
                VText { objectName: "ledgerName"; width: parent.width; wrapMode: Text.WordWrap; text: viewState.ledgerName
                        font.pixelSize: 20 * AppTypography.scale; font.bold: true }
                VText { font.pixelSize: 14 * AppTypography.scale; width: parent.width; wrapMode: Text.WordWrap; text: viewState.rootGroup; color: AppColors.textSecondary
                        visible: text !== "" }
                Item {
                    width: parent.width
                    height: Math.max(periodText.implicitHeight, changePeriod.implicitHeight)
                    VText { font.pixelSize: 14 * AppTypography.scale; id: periodText; objectName: "final-date-applied"; anchors.verticalCenter: parent.verticalCenter
                            text: viewState.periodText; color: AppColors.textSecondary }
                    VButton { id: changePeriod; objectName: "ledgerChangePeriod"; anchors.right: parent.right; text: "Change"
                              role: VButton.Secondary; look: FinalLooks.boxAction
                              onTapped: viewState.changePeriod() }
                }

    }

    // A full-ledger figure: its label with an info button when the reply explains it, the exact amount below.
    component MoneyRow: Column {
        id: moneyRow
        property string label
        property string amount
        property string explanation
        property bool prominent: true
        spacing: 2
        Item {
            width: parent.width
            height: Math.max(moneyLabel.implicitHeight, infoButton.visible ? infoButton.implicitHeight : 0)
            VText { id: moneyLabel; anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - (infoButton.visible ? infoButton.width + 8 : 0); wrapMode: Text.WordWrap
                    font.pixelSize: 14 * AppTypography.scale; text: moneyRow.label; color: AppColors.textSecondary }
            VButton {
                id: infoButton
                look: FinalLooks.linkAction
                objectName: "figureInfo-" + moneyRow.label
                visible: moneyRow.explanation !== ""
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "ⓘ"
                color: AppColors.brandInk
                font: Qt.font({ family: AppTypography.family, pixelSize: 18 * AppTypography.scale })
                tip: "How this is worked out"
                onTapped: viewState.explain(moneyRow.label, moneyRow.explanation)
            }
        }
        VText { width: parent.width; wrapMode: Text.WrapAnywhere; text: moneyRow.amount; font.bold: moneyRow.prominent
                font.pixelSize: 14 * AppTypography.scale }
    }

    CashBankLedgerScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, ledgerGuid: ledgerGuid, fromDate: fromDate,
                                            toDate: toDate, fromYmd: fromYmd, toYmd: toYmd, companyName: companyName,
                                            ledgerName: ledgerName, label: label, fullLedger: fullLedger, rpc: rpc,
                                            call: call, api: api, ledgerApi: ledgerApi })
    Component.onDestruction: viewState.end()

    ReportPage {
        id: frame
        anchors.fill: parent
        reportState: viewState
        title: viewState.title
        visible: !viewState.showsCcView
        defaultFailed: false
        barItem: PageBar {
            title: viewState.title
        }

        // One body made at a time, so the two modes' heads never both exist.
        BoundLoader {
            anchors.fill: parent
            sourceComponent: viewState.fullLedger ? ledgerBody : snapshotBody
        }

        Component {
            id: snapshotBody
            Flickable {
                id: flick
                contentHeight: body.implicitHeight + 32
                clip: true
                Column {
                    id: body
                    x: screen.bodyX
                    y: 16
                    width: screen.bodyWidth
                    spacing: 12

                    VButton {
                        role: VButton.Secondary; look: FinalLooks.boxAction
                        id: menuButton
                        objectName: "accountTypeMenuButton"
                        visible: viewState.hasAccountMenu
                        active: viewState.accountMenuEnabled
                        text: "Account type"
                        x: parent.width - width
                        onTapped: accountMenu.open()
                        tip: "Account type"
                        Menu {
                            id: accountMenu
                            objectName: "accountTypeMenu"
                            y: menuButton.height
                            Repeater {
                                // Four fixed entries: the header and the three choices.
                                model: viewState.accountMenu
                                MenuItem {
                                    required property int index
                                    required property string modelData
                                    objectName: "accountTypeEntry" + index
                                    text: modelData
                                    enabled: index > 0
                                    onTriggered: viewState.accountMenuPicked(index)
                                }
                            }
                        }
                    }
                    LedgerHead { width: parent.width }

                    // The snapshot.
                    Column {
                        width: parent.width
                        spacing: 12
                        visible: !viewState.fullLedger
                        Rectangle {
                            width: parent.width
                            height: hero.implicitHeight + 32
                            radius: 16
                            color: AppColors.surface
                            border.color: AppColors.divider
                            Column {
                                id: hero
                                x: 16
                                y: 16
                                width: parent.width - 32
                                spacing: 6
                                VText { font.pixelSize: 14 * AppTypography.scale; text: "Closing balance"; color: AppColors.textSecondary }
                                VText { objectName: "ledger-closing-hero"; width: parent.width; wrapMode: Text.WrapAnywhere
                                        text: viewState.closingCompact; font.pixelSize: (screen.width >= 350 ? 34 : 27) * AppTypography.scale
                                        font.bold: true }
                                VText { font.pixelSize: 14 * AppTypography.scale; objectName: "ledgerClosingExact"; width: parent.width; wrapMode: Text.WrapAnywhere
                                        text: viewState.closingExact }
                                VText { font.pixelSize: 14 * AppTypography.scale; objectName: "ledgerNegativeCaption"; visible: text !== ""; text: viewState.negativeCaption
                                        color: AppColors.warningFg }
                                VText { font.pixelSize: 14 * AppTypography.scale; objectName: "accountTypeMessage"; visible: text !== ""; width: parent.width
                                        wrapMode: Text.WordWrap; text: viewState.accountTypeMessage; color: AppColors.dangerFg }
                                VText { font.pixelSize: 14 * AppTypography.scale; text: viewState.asOnText; color: AppColors.textSecondary }
                            }
                        }
                        Repeater {
                            // Four story rows, always in sight together.
                            model: viewState.story
                            delegate: Column {
                                id: storyRow
                                required property int index
                                required property string rowKey
                                required property string label
                                required property string compact
                                required property string exact
                                required property string note
                                required property real fraction
                                required property bool expense
                                required property bool tappable
                                width: body.width
                                spacing: 4
                                Rectangle { visible: storyRow.index === 1 || storyRow.index === 3; width: parent.width; height: 1
                                            color: AppColors.divider }
                                Item {
                                    objectName: storyRow.rowKey
                                    width: parent.width
                                    height: Math.max(labelText.implicitHeight, amountText.implicitHeight) + 4
                                    VText { font.pixelSize: 14 * AppTypography.scale; id: labelText; text: storyRow.label; font.bold: true
                                            color: storyRow.tappable ? AppColors.brandInk : AppColors.textPrimary }
                                    VText { font.pixelSize: 14 * AppTypography.scale; id: amountText; anchors.right: parent.right; text: storyRow.compact; font.bold: true }
                                    VTapArea { anchors.fill: parent; enabled: storyRow.tappable
                                               onTapped: viewState.openGroups(storyRow.rowKey === "cash-receipts" ? "receipts" : "payments") }
                                }
                                Rectangle {
                                    objectName: "ledger-bar-" + storyRow.label
                                    width: parent.width
                                    height: 12
                                    radius: 6
                                    color: AppColors.chartGrid
                                    Rectangle { height: parent.height; radius: 6; width: parent.width * storyRow.fraction
                                                color: storyRow.expense ? AppColors.dangerFg : AppColors.successFg }
                                }
                                VText { font.pixelSize: 14 * AppTypography.scale; width: parent.width; wrapMode: Text.WrapAnywhere; text: storyRow.exact; color: AppColors.textSecondary }
                                VText { visible: storyRow.note !== ""; text: storyRow.note; color: AppColors.textSecondary
                                        font.pixelSize: 12 * AppTypography.scale }
                            }
                        }
                        VText { font.pixelSize: 14 * AppTypography.scale; text: "Includes transfers and adjustments."; color: AppColors.textSecondary }
                        VButton { objectName: "openFullLedger"; width: parent.width; text: "Open full ledger"
                                  role: VButton.Secondary; look: FinalLooks.pageAction
                                  onTapped: viewState.openFullLedger() }
                        // Folded until tapped.
                        Item {
                            id: about
                            objectName: "cashAboutFigures"
                            property bool open: false
                            width: parent.width
                            height: aboutTitle.implicitHeight + 8
                            VText { id: aboutTitle; font.pixelSize: 14 * AppTypography.scale; width: parent.width; wrapMode: Text.WordWrap
                                    text: (about.open ? "▾ " : "▸ ") + "About these figures"; font.bold: true }
                            VTapArea { anchors.fill: parent; onTapped: about.open = !about.open }
                        }
                        Repeater {
                            model: about.open ? viewState.aboutLines : []
                            VText { required property string modelData; width: body.width; wrapMode: Text.WordWrap
                                    text: modelData; color: AppColors.textSecondary; font.pixelSize: 12 * AppTypography.scale }
                        }
                    }
                }
            }
        }

        // The full ledger: a list that makes only the rows in sight; a further page adds its rows at the end.
        Component {
            id: ledgerBody
            ListView {
                id: ledgerList
                objectName: "cashBankLedgerList"
                model: viewState.vouchers
                clip: true
                reuseItems: true
                spacing: 10
                // The head grows when the first reply lands: until the user scrolls, the page stays at its top.
                property bool userScrolled: false
                onMovementStarted: userScrolled = true
                onOriginYChanged: if (!userScrolled) positionViewAtBeginning()
                ViewPart {
                    id: ledgerListHead
                    sourceComponent: Component {
                        Item {
                            width: ledgerList.width
                            height: ledgerListHeadRoot.height
                            Column {
                                id: ledgerListHeadRoot
                                x: screen.bodyX
                                width: screen.bodyWidth
                                spacing: 10
                                topPadding: 16
                                bottomPadding: 2
                                LedgerHead { width: parent.width }
                                MoneyRow { objectName: "ledgerOpening"; width: parent.width; label: "Opening balance"
                                           amount: viewState.openingText; explanation: viewState.openingInfo }
                                VText { font.pixelSize: 14 * AppTypography.scale; objectName: "ledgerNoVouchers"; visible: viewState.noVouchers; text: "No vouchers in this period." }
                            }
                        }
                    }
                }
                header: ledgerListHead.component
                delegate: Rectangle {
                    id: card
                    required property string voucherGuid
                    required property string dateText
                    required property string voucherText
                    required property string debitText
                    required property string creditText
                    required property string balanceText
                    objectName: "cash-bank-voucher-" + voucherGuid
                    x: screen.bodyX
                    width: screen.bodyWidth
                    height: cardBody.implicitHeight + 24
                    radius: 12
                    color: AppColors.surface
                    border.color: AppColors.divider
                    ListView.onPooled: card.visible = false
                    ListView.onReused: card.visible = true
                    // Beneath the body, so the figures' info buttons take their own taps.
                    VTapArea { anchors.fill: parent; onTapped: viewState.openVoucherTapped(card.voucherGuid) }
                    Column {
                        id: cardBody
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 4
                        VText { font.pixelSize: 14 * AppTypography.scale; text: card.dateText; font.bold: true }
                        VText { font.pixelSize: 14 * AppTypography.scale; width: parent.width; wrapMode: Text.WordWrap; text: card.voucherText
                                color: AppColors.textSecondary }
                        MoneyRow { width: parent.width; label: "Debit"; amount: card.debitText; explanation: viewState.debitInfo }
                        MoneyRow { width: parent.width; label: "Credit"; amount: card.creditText; explanation: viewState.creditInfo }
                        MoneyRow { visible: card.balanceText !== ""; width: parent.width; label: "Balance"; amount: card.balanceText
                                   explanation: viewState.balanceInfo }
                        VText { font.pixelSize: 14 * AppTypography.scale; text: "Open voucher"; color: AppColors.brandInk }
                    }
                }
                ViewPart {
                    id: ledgerListFoot
                    sourceComponent: Component {
                        Item {
                            width: ledgerList.width
                            height: ledgerListFootRoot.height
                            Column {
                                id: ledgerListFootRoot
                                x: screen.bodyX
                                width: screen.bodyWidth
                                spacing: 10
                                topPadding: 10
                                bottomPadding: 16
                                BusyIndicator { visible: viewState.loadingMore; running: visible; anchors.horizontalCenter: parent.horizontalCenter }
                                VButton { objectName: "ledgerLoadMore"; visible: viewState.canLoadMore; width: parent.width; text: "Load more"
                                          role: VButton.Secondary; look: FinalLooks.pageAction
                                          onTapped: viewState.loadMoreTapped() }
                                MoneyRow { objectName: "ledgerClosing"; width: parent.width; label: viewState.closingLine
                                           amount: viewState.closingText; explanation: viewState.closingInfo }
                            }
                        }
                    }
                }
                footer: ledgerListFoot.component
            }
        }

        loadingContent: BusyIndicator { anchors.centerIn: parent; running: true }
        // The snapshot offers one button worded as the failure; the full ledger a sentence and "Retry".
        failedContent: Column {
            x: screen.bodyX
            y: 16
            width: screen.bodyWidth
            spacing: 12
            LedgerHead { width: parent.width }
            VText { font.pixelSize: 14 * AppTypography.scale; objectName: "ledgerFailed"; visible: viewState.fullLedger
                    width: parent.width; wrapMode: Text.WordWrap; text: viewState.failedText }
            VButton { role: VButton.Secondary; look: FinalLooks.boxAction; objectName: "ledgerRetry"
                      width: viewState.fullLedger ? implicitWidth : parent.width; wrap: !viewState.fullLedger
                      text: viewState.fullLedger ? "Retry" : viewState.failedText; onTapped: viewState.retry() }
        }
        emptyContent: VText {
            font.pixelSize: 14 * AppTypography.scale
            objectName: "ledgerUnavailable"
            x: screen.bodyX
            y: 24
            width: screen.bodyWidth
            wrapMode: Text.WordWrap
            text: viewState.unavailableText
        }
    }

    BankCcSnapshotView {
        anchors.fill: parent
        visible: viewState.showsCcView
        page: viewState
        view: viewState.ccView
        bodyWidth: screen.bodyWidth
        bodyX: screen.bodyX
    }

    Rectangle {
        objectName: "ledgerSnack"
        visible: viewState.snackText !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: Math.min(parent.width - 32, 560)
        height: snackText.implicitHeight + 24
        radius: 10
        color: AppColors.textPrimary
        VText { font.pixelSize: 14 * AppTypography.scale; id: snackText; x: 12; y: 12; width: parent.width - 24; wrapMode: Text.WordWrap; text: viewState.snackText
                color: AppColors.background }
    }
}
