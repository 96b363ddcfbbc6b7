pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.BalanceChart
import Velmora.Final.LedgerSnapshot

// One Duties & Taxes ledger over a period: the balance in books, the period's opening, credits, debits and
// closing (credits and debits open the drill), the daily closing chart when the ledger has one, and
// "Open ledger". Texts come from the state.
Item {
    id: screen
    objectName: "dutiesTaxSnapshotScreen"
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
    property string apiClass
    property var rpc
    property var call
    property var api
    property var dutiesApi
    readonly property real bodyWidth: Math.min(width, 720) - 32
    readonly property var ctx: AppTypography.context

    DutiesTaxSnapshotScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    function inputs() {
        return { companyGuid: companyGuid, ledgerGuid: ledgerGuid, fromDate: fromDate, toDate: toDate, fromYmd: fromYmd,
                 toYmd: toYmd, companyName: companyName, ledgerName: ledgerName, label: label, rpc: rpc, call: call,
                 api: api, dutiesApi: dutiesApi }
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
            barItem: PageBar { title: "Tax ledger" }
            reportState: viewState
            inlineStates: true

            Flickable {
                id: flick
                objectName: "duties-tax-ledger"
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
                    VText { width: parent.width; wrapMode: Text.Wrap; text: viewState.ledgerName
                            font: AppTypography.reportTitle(screen.ctx).font; color: AppColors.ink }
                    VText { width: parent.width; wrapMode: Text.Wrap; text: "Duties & Taxes"
                            font: AppTypography.reportBody(screen.ctx).font; color: AppColors.muted }
                    AdvancesPanel {
                        insetX: 12
                        insetY: 6
                        Item {
                            width: parent.width
                            height: Math.max(period.implicitHeight, change.implicitHeight)
                            VText { id: period; objectName: "duties-period"; width: parent.width - change.width - 8; anchors.verticalCenter: parent.verticalCenter
                                    wrapMode: Text.Wrap; text: viewState.periodText; font: AppTypography.reportBody(screen.ctx).font; color: AppColors.ink }
                            VButton { look: QbLooks.link; id: change; objectName: "duties-change"; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                                         text: "Change"; onTapped: viewState.changePeriod() }
                        }
                    }
                    ProgressBar { objectName: "dutiesLoading"; visible: viewState.status === ScreenState.Loading; indeterminate: true; width: parent.width }
                    VButton { look: QbLooks.link; objectName: "dutiesRetry"; visible: viewState.status === ScreenState.Failed
                                 text: "These figures could not be read. Retry"; onTapped: viewState.retry()
                                 width: Math.min(implicitWidth, parent.width); wrap: true }
                    VText { objectName: "dutiesUnavailable"; visible: text !== ""; width: parent.width; wrapMode: Text.Wrap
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
                                    VText { id: heading; text: "Balance in books"; font: AppTypography.reportSection(screen.ctx).font; color: AppColors.ink }
                                    VText {
                                        id: info
                                        objectName: "dutiesInfo"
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
                                    visible: viewState.balanceLabel !== ""
                                    width: pill.implicitWidth + 16
                                    height: pill.implicitHeight + 6
                                    radius: height / 2
                                    color: Qt.rgba(AppColors.accent.r, AppColors.accent.g, AppColors.accent.b, 0.12)
                                    VText { id: pill; objectName: "duties-balance-label"; anchors.centerIn: parent; text: viewState.balanceLabel
                                            font: AppTypography.reportBody(screen.ctx).font; color: AppColors.ink }
                                }
                                VText { objectName: "duties-closing"; width: parent.width; wrapMode: Text.Wrap; text: viewState.closingCompact
                                        font: AppTypography.reportHero(screen.ctx, screen.width >= 360 ? 34 : 27).font; color: AppColors.ink }
                                QbExactAmount { width: parent.width; text: viewState.closingExact; wrap: true }
                                VText { text: viewState.asOnText; font: AppTypography.reportBody(screen.ctx).font; color: AppColors.muted }
                                VText { width: parent.width; wrapMode: Text.Wrap; text: "Book balance \u00B7 not a portal liability or refund"
                                        font: AppTypography.reportBody(screen.ctx).font; color: AppColors.muted }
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
                                        required property string drillKind
                                        required property int index
                                        width: parent.width
                                        Rectangle { visible: moveRow.index > 0; width: parent.width; height: 1; color: AppColors.border }
                                        AdvancesPair {
                                            objectName: moveRow.rowKey
                                            label: moveRow.label
                                            prefix: moveRow.prefix
                                            balanceLabel: moveRow.secondLine
                                            amount: moveRow.amount
                                            tappable: moveRow.drillKind !== ""
                                            onTapped: viewState.openDrill(moveRow.drillKind)
                                        }
                                    }
                                }
                            }
                        }
                        AdvancesPanel {
                            visible: viewState.showChart
                            LedgerBalanceChart { objectName: "dutiesChart"; width: parent.width; chartState: viewState.chart }
                        }
                        VButton { look: QbLooks.link; objectName: "duties-open-ledger"; text: "Open ledger \u203A"; onTapped: viewState.openDrill("all") }
                    }
                }
            }
        }
    }
}
