pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.CustomerLedger
import Velmora.Final.Shared

// The vouchers of one customer in one period: the customer and period controls, the search, the type and
// sort choices, the rows five at a time, and the count with "Load more".
//   companyGuid, ledgerGuid, fromYmd, toYmd, companyName, customer / customerName, call / api / rpc.
Rectangle {
    id: screen
    objectName: "customerVouchersScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string ledgerGuid
    property string fromYmd
    property string toYmd
    property string customer
    property string customerName
    property var call
    property var api
    property var rpc
    readonly property var ctx: AppTypography.context
    readonly property real bodyWidth: Math.min(screen.width, 720) - 32
    readonly property real bodyX: (screen.width - bodyWidth) / 2
    readonly property bool narrowChoices: screen.width < 360 || AppTypography.scale > 1.3
    color: AppColors.page

    CustomerVouchersScreenState { id: viewState; layoutWidth: screen.bodyWidth; textScale: AppTypography.scale }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, ledgerGuid: ledgerGuid,
                                            fromYmd: fromYmd, toYmd: toYmd, customer: customer,
                                            customerName: customerName, call: call, api: api, rpc: rpc })
    Component.onDestruction: viewState.close()

    Rectangle {
        objectName: "customer-vouchers-progress"
        visible: viewState.progress
        y: frame.bodyTop
        width: screen.width
        height: 2
        color: AppColors.accent
    }

    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar { look: QbLooks.bar; title: "Customer vouchers"; titleName: "customerVouchersTitle" }
        reportState: viewState
        inlineStates: true

        ListView {
            id: list
            objectName: "customer-vouchers-list"
            anchors.fill: parent
            anchors.topMargin: 2
            clip: true
            reuseItems: true
            // The head grows when the first reply lands: until the user scrolls, the page stays at its top.
            property bool userScrolled: false
            onMovementStarted: userScrolled = true
            onOriginYChanged: if (!userScrolled) positionViewAtBeginning()
            onContentHeightChanged: if (!userScrolled) positionViewAtBeginning()
            model: viewState.rows
            ViewPart {
                id: listHead
                sourceComponent: Component {
                    Item {
                        width: list.width
                        height: listHeadRoot.height
                        Column {
                            id: listHeadRoot
                            x: screen.bodyX
                            width: screen.bodyWidth
                            spacing: 10
                            topPadding: 16
                            bottomPadding: 8
                            VText {
                                width: parent.width
                                text: viewState.companyName
                                wrapMode: Text.Wrap
                                readonly property var style: AppTypography.caption(screen.ctx)
                                font: style.font; color: style.color
                            }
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
                                    readonly property var style: AppTypography.title(screen.ctx, 22)
                                    font: style.font; color: style.color
                                }
                                VTapArea { Accessible.name: viewState.customerLabel; onTapped: viewState.changeCustomer() }
                            }
                            Flow {
                                width: parent.width
                                spacing: 8
                                VButton {
                                    role: VButton.Secondary; look: FinalLooks.boxAction
                                    objectName: "customer-vouchers-full-ledger"
                                    text: "Full ledger →"
                                    onTapped: viewState.openFullLedger()
                                }
                                VButton {
                                    role: VButton.Secondary; look: FinalLooks.boxAction
                                    width: Math.min(implicitWidth, parent.width); wrap: true
                                    objectName: "customer-vouchers-date-control"
                                    text: viewState.periodLine + " · Change"
                                    accessibleName: "Report period"
                                    onTapped: viewState.choosePeriod()
                                }
                            }
                            TextField {
                                id: searchField
                                objectName: "customer-vouchers-search"
                                width: parent.width
                                height: Math.max(44, contentHeight + 20)
                                leftPadding: 12
                                rightPadding: clear.visible ? clear.width + 8 : 12
                                text: viewState.search
                                placeholderText: "Search anything…"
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
                                Accessible.name: "Search anything"
                                VButton {
                                    look: FinalLooks.fieldClear
                                    id: clear
                                    objectName: "customer-vouchers-clear"
                                    visible: searchField.text !== ""
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: "×"
                                    accessibleName: "Clear search"
                                    onTapped: viewState.searchEdited("")
                                    tip: "Clear search"
                                }
                            }
                            VText {
                                width: parent.width
                                text: "Item · date · voucher no. · amount\nDescription · narration · cheque no. · reference"
                                wrapMode: Text.Wrap
                                readonly property var style: AppTypography.caption(screen.ctx)
                                font: style.font; color: style.color
                            }
                            VText {
                                width: parent.width
                                text: "Within this customer & selected period"
                                wrapMode: Text.Wrap
                                readonly property var style: AppTypography.caption(screen.ctx)
                                font: style.font; color: style.color
                            }
                            Flow {
                                width: parent.width
                                spacing: 8
                                VComboBox {
                                    objectName: "Voucher type"
                                    width: screen.narrowChoices ? Math.max(0, Math.min(680, screen.width - 32)) : 180 * AppTypography.scale
                                    height: Math.max(40, 16 * AppTypography.scale + 20)
                                    model: viewState.kindChoices
                                    textRole: "label"
                                    valueRole: "value"
                                    currentIndex: viewState.kindIndex
                                    onActivated: (index) => viewState.chooseKind(index)
                                    Accessible.name: "Voucher type"
                                }
                                VComboBox {
                                    objectName: "Sort vouchers"
                                    width: screen.narrowChoices ? Math.max(0, Math.min(680, screen.width - 32)) : 150 * AppTypography.scale
                                    height: Math.max(40, 16 * AppTypography.scale + 20)
                                    model: viewState.sortChoices
                                    textRole: "label"
                                    valueRole: "value"
                                    currentIndex: viewState.sortIndex
                                    onActivated: (index) => viewState.chooseSort(index)
                                    Accessible.name: "Sort vouchers"
                                }
                            }
                            VButton {
                                role: VButton.Secondary; look: FinalLooks.boxAction
                                objectName: "customer-vouchers-about"
                                text: "About these amounts"
                                onTapped: viewState.showInformation()
                            }
                            Column {
                                visible: viewState.failed
                                width: parent.width
                                spacing: 6
                                VText {
                                    objectName: "customer-vouchers-failed"
                                    width: parent.width
                                    text: "Could not read the vouchers. Refresh or try again."
                                    wrapMode: Text.Wrap
                                    readonly property var style: AppTypography.reportBody(screen.ctx)
                                    font: style.font; color: style.color
                                }
                                Flow {
                                    width: parent.width
                                    spacing: 8
                                    RetryAction {
                                        objectName: "customer-vouchers-retry"
                                        look: FinalLooks.retryBox
                                        onRetried: viewState.retry()
                                    }
                                    VButton {
                                        role: VButton.Secondary; look: FinalLooks.boxAction
                                        objectName: "customer-vouchers-refresh"
                                        visible: viewState.refreshShown
                                        text: "Refresh list"
                                        onTapped: viewState.refreshList()
                                    }
                                }
                            }
                            VText {
                                objectName: "customer-vouchers-empty"
                                visible: viewState.emptyShown
                                text: "No matching vouchers in this period."
                                readonly property var style: AppTypography.caption(screen.ctx)
                                font: style.font; color: style.color
                            }
                        }
                    }
                }
            }
            header: listHead.component
            delegate: Item {
                id: row
                required property string voucherGuid
                required property string title
                required property string dateText
                required property string debitLine
                required property string creditLine
                objectName: "voucher-" + voucherGuid
                x: screen.bodyX
                width: screen.bodyWidth
                height: body.implicitHeight + 20
                ListView.onPooled: row.visible = false
                ListView.onReused: row.visible = true
                Rectangle { width: parent.width; height: 1; color: AppColors.border }
                Item {
                    id: body
                    y: 10
                    width: parent.width
                    implicitHeight: viewState.amountsBeside ? Math.max(words.implicitHeight, amounts.implicitHeight)
                                                            : words.implicitHeight + 4 + amounts.implicitHeight
                    QbGlyph {
                        id: icon
                        visible: viewState.amountsBeside
                        kind: "receipt"
                        width: visible ? 20 * AppTypography.scale : 0
                        height: width
                        color: AppColors.muted
                    }
                    Column {
                        id: words
                        x: icon.width + (icon.visible ? 10 : 0)
                        width: viewState.amountsBeside ? parent.width - x - amounts.width - 12 : parent.width - x
                        VText {
                            width: parent.width
                            text: row.title
                            wrapMode: Text.Wrap
                            readonly property var style: AppTypography.rowName(screen.ctx)
                            font: style.font; color: style.color
                        }
                        VText {
                            text: row.dateText
                            readonly property var style: AppTypography.caption(screen.ctx)
                            font: style.font; color: style.color
                        }
                    }
                    Column {
                        id: amounts
                        x: parent.width - width
                        y: viewState.amountsBeside ? 0 : words.implicitHeight + 4
                        VText {
                            visible: text !== ""
                            anchors.right: parent.right
                            text: row.debitLine
                            readonly property var style: AppTypography.metric(screen.ctx)
                            font: style.font; color: style.color
                        }
                        VText {
                            visible: text !== ""
                            anchors.right: parent.right
                            text: row.creditLine
                            readonly property var style: AppTypography.metric(screen.ctx)
                            font: style.font; color: style.color
                        }
                    }
                }
                VTapArea {
                    enabled: viewState.tappable
                    Accessible.name: row.title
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
                            spacing: 8
                            topPadding: 10
                            bottomPadding: 24
                            VText {
                                objectName: "customer-vouchers-count"
                                visible: text !== ""
                                text: viewState.countLine
                                readonly property var style: AppTypography.caption(screen.ctx)
                                font: style.font; color: style.color
                            }
                            VButton {
                                role: VButton.Secondary; look: FinalLooks.boxAction
                                objectName: "customer-vouchers-load-more"
                                visible: viewState.loadMoreShown
                                active: viewState.loadMoreEnabled
                                text: "Load more"
                                onTapped: viewState.loadMore()
                            }
                        }
                    }
                }
            }
            footer: listFoot.component
        }
    }
}
