pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.BalanceChart
import Velmora.Final.LedgerSnapshot

// The investment and deposits page for one ledger or the whole group: the balance with its side and position,
// the daily balance chart, then the ledger's movement with "Open ledger", or the group's members (for deposits
// the three folding lists). The variant comes from the reader's class; texts come from the state.
Item {
    id: screen
    objectName: "investmentSnapshotScreen"
    property alias screenState: viewState
    property string family: "InvestmentSnapshotApi"
    property string companyGuid
    property string ledgerGuid
    property string fromDate
    property string toDate
    property string fromYmd
    property string toYmd
    property string companyName
    property string ledgerName
    property string label
    property string apiClass
    property string title
    property string caption
    property string balanceLabel
    property var rpc
    property var call
    property var api
    property var advancesApi
    readonly property real bodyWidth: Math.min(width, 720) - 32
    readonly property var ctx: AppTypography.context

    InvestmentSnapshotScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    function inputs() {
        return { companyGuid: companyGuid, ledgerGuid: ledgerGuid, fromDate: fromDate, toDate: toDate, fromYmd: fromYmd,
                 toYmd: toYmd, companyName: companyName, ledgerName: ledgerName, label: label,
                 apiClass: apiClass !== "" ? apiClass : family, title: title, caption: caption, balanceLabel: balanceLabel,
                 rpc: rpc, call: call, api: api, advancesApi: advancesApi }
    }
    property bool _opened: false
    Component.onCompleted: { viewState.open(inputs()); _opened = true }
    Component.onDestruction: viewState.end()
    onLedgerGuidChanged: if (_opened) viewState.open(inputs())
    onToYmdChanged: if (_opened) viewState.open(inputs())

    component MemberRows: Repeater {
        id: rows
        property bool nil: false
        // An explicit Component: Qt 6.4 cannot wrap an object as the delegate in a file's first inline component.
        delegate: Component {
            Column {
                id: memberRow
                required property string rowKey
                required property string name
                required property string amount
                required property int rowIndex
                width: parent.width
                Rectangle { visible: memberRow.rowIndex > 0 || rows.nil; width: parent.width; height: 1; color: AppColors.border }
                AdvancesPair { objectName: memberRow.rowKey; label: memberRow.name; amount: memberRow.amount; tappable: true
                               onTapped: rows.nil ? viewState.openNil(memberRow.rowIndex) : viewState.openActive(memberRow.rowIndex) }
            }
        }
    }

    AdvancesLight {
        anchors.fill: parent

        ReportPage {
            id: frame
            anchors.fill: parent
            barItem: PageBar { title: viewState.title }
            reportState: viewState
            inlineStates: true

            Flickable {
                id: flick
                objectName: "investment-page"
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: parent.width
                contentHeight: body.implicitHeight + 32
                clip: true
                ScrollBar.vertical: ScrollBar {}
                Column {
                    id: body
                    x: (flick.width - screen.bodyWidth) / 2
                    y: 16
                    width: screen.bodyWidth
                    spacing: 12

                    VText { width: parent.width; wrapMode: Text.Wrap; text: viewState.companyName
                            font: AppTypography.reportBody(screen.ctx).font; color: AppColors.muted }
                    VText { objectName: "investment-name"; width: parent.width; wrapMode: Text.Wrap; text: viewState.shownName
                            font: AppTypography.reportTitle(screen.ctx).font; color: AppColors.ink }
                    VText { objectName: "investment-scope"; width: parent.width; wrapMode: Text.Wrap; text: viewState.subtitle
                            font: AppTypography.reportBody(screen.ctx).font; color: AppColors.muted }
                    AdvancesPeriodPanel { pageState: viewState; keyPrefix: "investment" }
                    ProgressBar { objectName: "investmentLoading"; visible: viewState.status === ScreenState.Loading; indeterminate: true; width: parent.width }
                    VButton { look: QbLooks.link; objectName: "investmentRetry"; visible: viewState.status === ScreenState.Failed
                                 text: "These ledger figures could not be read. Retry"; onTapped: viewState.retry()
                                 width: Math.min(implicitWidth, parent.width); wrap: true }
                    VText { objectName: "investmentUnavailable"; visible: text !== ""; width: parent.width; wrapMode: Text.Wrap
                            text: viewState.unavailableText; font: AppTypography.reportBody(screen.ctx).font; color: AppColors.ink }

                    Column {
                        visible: viewState.available
                        width: parent.width
                        spacing: 0
                        AdvancesPanel {
                            Column {
                                width: parent.width
                                spacing: 6
                                Flow {
                                    width: parent.width
                                    spacing: 8
                                    VText { id: heading; objectName: "investment-heading"; width: Math.min(implicitWidth, parent.width); wrapMode: Text.Wrap
                                            text: viewState.balanceHeading; font: AppTypography.reportSection(screen.ctx).font; color: AppColors.ink }
                                    // The investment page's side is a tag that opens the information; the others' a word.
                                    Rectangle {
                                        visible: viewState.investmentKind
                                        width: sideTag.implicitWidth + 16
                                        height: sideTag.implicitHeight + 6
                                        radius: 8
                                        color: Qt.rgba(AppColors.accent.r, AppColors.accent.g, AppColors.accent.b, 0.12)
                                        VText { id: sideTag; objectName: "investment-side-tag"; anchors.centerIn: parent; text: viewState.sideWord
                                                font: AppTypography.reportBody(screen.ctx).font; color: AppColors.ink }
                                        VTapArea { Accessible.name: "About this balance"; onTapped: viewState.showInfo() }
                                    }
                                    VText { objectName: "investment-side"; visible: !viewState.investmentKind; text: viewState.sideWord
                                            height: heading.implicitHeight; verticalAlignment: Text.AlignVCenter
                                            font: AppTypography.reportBody(screen.ctx).font; color: AppColors.muted }
                                    VText {
                                        objectName: "investmentInfo"
                                        visible: !viewState.investmentKind
                                        height: heading.implicitHeight
                                        verticalAlignment: Text.AlignVCenter
                                        text: "\u24D8"
                                        font.pixelSize: 22
                                        color: AppColors.accent
                                        Accessible.role: Accessible.Button
                                        Accessible.name: "About this balance"
                                        VToolTip { text: "About this balance"; visible: infoHover.hovered }
                                        HoverHandler { id: infoHover }
                                        VTapArea { anchors.fill: parent; anchors.margins: -10; onTapped: viewState.showInfo() }
                                    }
                                }
                                Rectangle {
                                    visible: viewState.positionTag !== ""
                                    width: Math.min(tag.implicitWidth + 16, parent.width)
                                    height: tag.implicitHeight + 6
                                    radius: 8
                                    color: Qt.rgba(AppColors.accent.r, AppColors.accent.g, AppColors.accent.b, 0.12)
                                    VText { id: tag; objectName: "investment-position-tag"; anchors.centerIn: parent; text: viewState.positionTag
                                            font: AppTypography.reportBody(screen.ctx).font; color: AppColors.ink }
                                }
                                VText { objectName: "investment-closing"; width: parent.width; wrapMode: Text.Wrap; text: viewState.closingCompact
                                        font: AppTypography.reportHero(screen.ctx, screen.width >= 360 ? 34 : 27).font; color: AppColors.ink }
                                QbExactAmount { objectName: "investment-closing-exact"; width: parent.width; text: viewState.closingExact; wrap: true }
                                VText { objectName: "investment-as-on"; width: parent.width; wrapMode: Text.Wrap; text: viewState.closingLine
                                        font: AppTypography.reportBody(screen.ctx).font; color: AppColors.muted }
                                AdvancesPair { objectName: "investment-debit-split"; visible: viewState.showSplit; label: "Debit balances"; amount: viewState.debitClosing }
                                AdvancesPair { objectName: "investment-credit-split"; visible: viewState.showSplit; label: "Credit balances"; amount: viewState.creditClosing }
                            }
                        }
                        LedgerBalanceChart { objectName: "investmentChart"; visible: viewState.investmentKind; width: parent.width; chartState: viewState.chart }
                        Item { visible: viewState.investmentKind; width: 1; height: 18 }
                        AdvancesPanel {
                            visible: !viewState.investmentKind
                            LedgerBalanceChart { objectName: "depositsChart"; width: parent.width; chartState: viewState.chart }
                        }

                        // One ledger: its movement and the full ledger.
                        VText { visible: !viewState.groupMode; bottomPadding: 12; text: "Movement this period"
                                font: AppTypography.reportSection(screen.ctx).font; color: AppColors.ink }
                        AdvancesPanel {
                            visible: !viewState.groupMode
                            insetY: 0
                            Column {
                                width: parent.width
                                Repeater {
                                    model: viewState.movement
                                    delegate: Column {
                                        id: moveRow
                                        required property string rowKey
                                        required property string label
                                        required property string prefix
                                        required property string amount
                                        required property string side
                                        required property int index
                                        width: parent.width
                                        Rectangle { visible: moveRow.index > 0; width: parent.width; height: 1; color: AppColors.border }
                                        AdvancesPair {
                                            objectName: moveRow.rowKey.replace("advances-", "investment-")
                                            label: moveRow.label
                                            prefix: moveRow.prefix
                                            amount: moveRow.amount
                                            tappable: moveRow.side !== ""
                                            onTapped: viewState.openSide(moveRow.side)
                                        }
                                    }
                                }
                            }
                        }
                        VButton { look: QbLooks.link; objectName: "investment-open-ledger"; visible: !viewState.groupMode
                                     text: "Open ledger \u203A"; onTapped: viewState.openLedger() }

                        // The group: the deposits lists, or the investment ledgers with the nil panel.
                        DepositsMemberList { visible: viewState.groupMode && viewState.depositsKind; width: parent.width; pageState: viewState }
                        VText { visible: viewState.groupMode && !viewState.depositsKind; bottomPadding: 12; text: "Investment ledgers"
                                font: AppTypography.reportSection(screen.ctx).font; color: AppColors.ink }
                        AdvancesPanel {
                            objectName: "investment-members"
                            visible: viewState.groupMode && !viewState.depositsKind
                            insetY: 0
                            Column { width: parent.width; MemberRows { model: viewState.activeRows } }
                        }
                        AdvancesPanel {
                            visible: viewState.groupMode && !viewState.depositsKind && viewState.hasNilMembers
                            insetY: 0
                            Column {
                                width: parent.width
                                Item {
                                    objectName: "investment-nil"
                                    width: parent.width
                                    height: Math.max(48, nilTitle.implicitHeight + 24)
                                    VText { id: nilTitle; width: parent.width - 32; anchors.verticalCenter: parent.verticalCenter; wrapMode: Text.Wrap
                                            text: "Nil closing balance"; font: AppTypography.reportAction(screen.ctx).font; color: AppColors.accent }
                                    VText { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                                            text: viewState.nilOpen ? "\u2191" : "\u2193"; font: AppTypography.reportAction(screen.ctx).font; color: AppColors.accent }
                                    VTapArea { Accessible.name: "Nil closing balance"; onTapped: viewState.toggleNil() }
                                }
                                MemberRows { nil: true; model: viewState.nilRows }
                            }
                        }
                    }
                }
            }
        }
    }
}
