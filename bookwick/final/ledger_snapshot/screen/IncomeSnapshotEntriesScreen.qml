pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Final.LedgerSnapshot
import Velmora.Final.Shared

// The income entries of every ledger of one group over a period, fifty at a time; a row opens its voucher.
Rectangle {
    id: screen
    objectName: "incomeSnapshotEntriesScreen"
    property alias screenState: viewState
    property string companyGuid
    property string rootGroupGuid
    property string fromDate
    property string toDate
    property string companyName
    property string groupName
    property var rpc
    property var call
    property var api
    property var incomeApi
    property var dateApi
    readonly property real s: AppTypography.scale
    readonly property real bodyWidth: Math.min(width, 640) - 32
    color: AppColors.background

    IncomeSnapshotEntriesScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, rootGroupGuid: rootGroupGuid, fromDate: fromDate,
                                            toDate: toDate, companyName: companyName, groupName: groupName,
                                            rpc: rpc, call: call, api: api, incomeApi: incomeApi, dateApi: dateApi })
    Component.onDestruction: viewState.cancel()

    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar { title: "Income ledger" }
        reportState: viewState
        inlineStates: true

        ListView {
            id: list
            objectName: "incomeEntriesList"
            anchors.fill: parent
            clip: true
            model: viewState.failed || viewState.firstLoading ? null : viewState.rows
            ViewPart {
                id: listHead
                sourceComponent: Component {
                    Item {
                        width: list.width
                        height: listHeadRoot.height
                        Column {
                            id: listHeadRoot
                            x: (screen.width - screen.bodyWidth) / 2
                            width: screen.bodyWidth
                            spacing: 10
                            topPadding: 16
                            bottomPadding: 8
                            VText { width: parent.width; wrapMode: Text.WordWrap; text: viewState.companyName; color: AppColors.textSecondary
                                    font.pixelSize: 12 * screen.s }
                            VText { width: parent.width; wrapMode: Text.WordWrap; text: viewState.groupName; font.pixelSize: 20 * screen.s; font.bold: true }
                            VText { text: "All ledgers in this group"; color: AppColors.textSecondary; font.pixelSize: 14 * screen.s }
                            Rectangle {
                                width: parent.width
                                height: periodFlow.implicitHeight + 24
                                radius: 12
                                color: AppColors.surface
                                border.color: AppColors.divider
                                Flow {
                                    id: periodFlow
                                    x: 12
                                    y: 12
                                    width: parent.width - 24
                                    spacing: 8
                                    VText { objectName: "incomeEntriesPeriod"; text: viewState.periodText; font.pixelSize: 14 * screen.s
                                            width: Math.min(implicitWidth, periodFlow.width); wrapMode: Text.WordWrap }
                                    VButton { objectName: "incomeEntriesChange"; text: "Change"
                                              active: !viewState.firstLoading && !viewState.loadingMore
                                              role: VButton.Secondary; look: FinalLooks.boxAction
                                              onTapped: viewState.changePeriod() }
                                }
                            }
                            BusyIndicator { visible: viewState.firstLoading; running: visible; anchors.horizontalCenter: parent.horizontalCenter }
                            Column {
                                visible: viewState.failed
                                width: parent.width
                                spacing: 8
                                VText { objectName: "incomeEntriesFailure"; width: parent.width; wrapMode: Text.WordWrap
                                        text: "Income entries could not be read."; font.pixelSize: 14 * screen.s }
                                VButton { objectName: "incomeEntriesRetry"; text: "Retry"; onTapped: viewState.retry()
                                          role: VButton.Secondary; look: FinalLooks.boxAction }
                            }
                            VText { objectName: "incomeEntriesCount"; visible: !viewState.failed && !viewState.firstLoading; text: viewState.countLine
                                    font.pixelSize: 14 * screen.s; color: AppColors.textSecondary }
                            VText { objectName: "incomeEntriesNone"; visible: !viewState.failed && !viewState.firstLoading && list.count === 0
                                    text: "No entries in this period"; font.pixelSize: 14 * screen.s }
                        }
                    }
                }
            }
            header: listHead.component
            delegate: Item {
                id: entry
                required property string key
                required property string heading
                required property string detail
                required property string dateText
                required property string amountText
                required property string voucherLine
                required property int index
                objectName: "incomeEntry-" + entry.key
                x: (screen.width - screen.bodyWidth) / 2
                width: screen.bodyWidth
                height: block.implicitHeight + 20
                Accessible.role: Accessible.Button
                Accessible.name: entry.heading + ", " + entry.amountText
                Rectangle { visible: entry.index > 0; width: parent.width; height: 1; color: AppColors.divider }
                Column {
                    id: block
                    y: 10
                    width: parent.width
                    spacing: 4
                    VText { width: parent.width; wrapMode: Text.WordWrap; text: entry.heading; font.pixelSize: 15 * screen.s; font.bold: true }
                    VText { visible: entry.detail !== ""; width: parent.width; wrapMode: Text.WordWrap; text: entry.detail
                            font.pixelSize: 12 * screen.s; color: AppColors.textSecondary }
                    Flow {
                        width: parent.width
                        spacing: 12
                        VText { text: entry.dateText; font.pixelSize: 14 * screen.s }
                        VText { text: entry.amountText; font.pixelSize: 15 * screen.s; font.bold: true }
                    }
                    VText { width: parent.width; wrapMode: Text.WordWrap; text: entry.voucherLine; font.pixelSize: 12 * screen.s
                            color: AppColors.textSecondary }
                }
                VTapArea { anchors.fill: parent; enabled: !viewState.opening; onTapped: viewState.openVoucherTapped(entry.key) }
            }
            ViewPart {
                id: listFoot
                sourceComponent: Component {
                    Item {
                        width: list.width
                        height: listFootRoot.height
                        Item {
                            id: listFootRoot
                            width: screen.width
                            height: more.visible ? more.height + 32 : 16
                            VButton {
                                role: VButton.Secondary; look: FinalLooks.pageAction
                                id: more
                                objectName: "incomeEntriesMore"
                                x: (screen.width - screen.bodyWidth) / 2
                                y: 16
                                width: screen.bodyWidth
                                visible: viewState.showsMore && !viewState.failed && !viewState.firstLoading
                                active: !viewState.loadingMore
                                text: viewState.moreText
                                onTapped: viewState.loadMoreTapped()
                            }
                        }
                    }
                }
            }
            footer: listFoot.component
        }
    }
}
