pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.BalanceChart
import Velmora.Final.LedgerSnapshot

// The loans and advances page for one ledger or the whole group: the balance in books with its position, the
// period's movement (additions and reductions open their entries), the members, the daily balance chart and
// "Open ledger". Texts come from the state.
Item {
    id: screen
    objectName: "advancesSnapshotScreen"
    property alias screenState: viewState
    property string family: "AdvancesSnapshotApi"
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

    AdvancesSnapshotScreenState { id: viewState }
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
                objectName: "advances-page"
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
                    VText { objectName: "advances-name"; width: parent.width; wrapMode: Text.Wrap; text: viewState.shownName
                            font: AppTypography.reportTitle(screen.ctx).font; color: AppColors.ink }
                    VText { objectName: "advances-subtitle"; width: parent.width; wrapMode: Text.Wrap; text: viewState.subtitle
                            font: AppTypography.reportBody(screen.ctx).font; color: AppColors.muted }
                    AdvancesPeriodPanel { pageState: viewState }
                    ProgressBar { objectName: "advancesLoading"; visible: viewState.status === ScreenState.Loading; indeterminate: true; width: parent.width }
                    VButton { look: QbLooks.link; objectName: "advancesRetry"; visible: viewState.status === ScreenState.Failed
                                 text: "These ledger figures could not be read. Retry"; onTapped: viewState.retry()
                                 width: Math.min(implicitWidth, parent.width); wrap: true }
                    VText { objectName: "advancesUnavailable"; visible: text !== ""; width: parent.width; wrapMode: Text.Wrap
                            text: viewState.unavailableText; font: AppTypography.reportBody(screen.ctx).font; color: AppColors.ink }

                    Column {
                        visible: viewState.available
                        width: parent.width
                        spacing: 0
                        AdvancesPanel {
                            Column {
                                width: parent.width
                                spacing: 6
                                Item {
                                    width: parent.width
                                    height: Math.max(heading.implicitHeight, info.implicitHeight)
                                    VText { id: heading; width: parent.width - 40; wrapMode: Text.Wrap; text: viewState.balanceHeading
                                            font: AppTypography.reportSection(screen.ctx).font; color: AppColors.ink }
                                    VText {
                                        id: info
                                        objectName: "advancesInfo"
                                        anchors.right: parent.right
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
                                    width: tag.implicitWidth + 16
                                    height: tag.implicitHeight + 6
                                    radius: 8
                                    color: Qt.rgba(AppColors.accent.r, AppColors.accent.g, AppColors.accent.b, 0.12)
                                    VText { id: tag; objectName: "advances-position-tag"; anchors.centerIn: parent; text: viewState.positionTag
                                            font: AppTypography.reportBody(screen.ctx).font; color: AppColors.ink }
                                }
                                VText { objectName: "advances-closing"; width: parent.width; wrapMode: Text.Wrap; text: viewState.closingCompact
                                        font: AppTypography.reportHero(screen.ctx, screen.width >= 360 ? 34 : 27).font; color: AppColors.ink }
                                QbExactAmount { width: parent.width; text: viewState.closingExact; wrap: true }
                                VText { width: parent.width; wrapMode: Text.Wrap; text: viewState.closingLine
                                        font: AppTypography.reportBody(screen.ctx).font; color: AppColors.muted }
                                AdvancesPair { objectName: "advances-debit-split"; visible: viewState.showSplit; label: "Debit balances"; amount: viewState.debitClosing }
                                AdvancesPair { objectName: "advances-credit-split"; visible: viewState.showSplit; label: "Credit balances"; amount: viewState.creditClosing }
                            }
                        }
                        VText { bottomPadding: 12; text: "This period"; font: AppTypography.reportSection(screen.ctx).font; color: AppColors.ink }
                        AdvancesPanel {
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
                                        required property string secondLine
                                        required property string amount
                                        required property string side
                                        required property int index
                                        width: parent.width
                                        Rectangle { visible: moveRow.index > 0; width: parent.width; height: 1; color: AppColors.border }
                                        AdvancesPair {
                                            objectName: moveRow.rowKey
                                            label: moveRow.label
                                            prefix: moveRow.prefix
                                            balanceLabel: moveRow.secondLine
                                            amount: moveRow.amount
                                            tappable: moveRow.side !== ""
                                            onTapped: viewState.openSide(moveRow.side)
                                        }
                                    }
                                }
                            }
                        }
                        AdvancesPanel {
                            visible: viewState.groupMode
                            insetY: 0
                            Column {
                                width: parent.width
                                Item {
                                    objectName: "advances-members"
                                    width: parent.width
                                    height: Math.max(48, membersFlow.implicitHeight + 24)
                                    Flow {
                                        id: membersFlow
                                        width: parent.width - 32
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 8
                                        VText { text: "Ledgers"; font: AppTypography.reportSection(screen.ctx).font; color: AppColors.ink }
                                        VText { objectName: "advances-member-count"; text: viewState.memberCountText; font: AppTypography.reportBody(screen.ctx).font; color: AppColors.muted }
                                    }
                                    VText { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                                            text: viewState.membersOpen ? "\u2191" : "\u2193"; font: AppTypography.reportAction(screen.ctx).font; color: AppColors.accent }
                                    VTapArea { Accessible.name: "Ledgers"; onTapped: viewState.toggleMembers() }
                                }
                                Repeater {
                                    model: viewState.members
                                    delegate: Column {
                                        id: memberRow
                                        required property string rowKey
                                        required property string name
                                        required property string balanceLabel
                                        required property string amount
                                        required property int rowIndex
                                        width: parent.width
                                        Rectangle { width: parent.width; height: 1; color: AppColors.border }
                                        AdvancesPair { objectName: memberRow.rowKey; label: memberRow.name; balanceLabel: memberRow.balanceLabel
                                                       amount: memberRow.amount; tappable: true; onTapped: viewState.openMember(memberRow.rowIndex) }
                                    }
                                }
                            }
                        }
                        AdvancesPanel {
                            LedgerBalanceChart { objectName: "advancesChart"; width: parent.width; chartState: viewState.chart }
                        }
                        VButton { look: QbLooks.link; objectName: "advances-open-ledger"; text: "Open ledger \u203A"; onTapped: viewState.openLedger() }
                    }
                }
            }
        }
    }
}
