pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Final.LedgerSnapshot
import Velmora.Final.Shared

// The entries of an expense ledger for its snapshot's period (or one month), a hundred at a time; closes
// with true when the books moved on and the snapshot must be read again.
Rectangle {
    id: screen
    objectName: "expenseLedgerEntriesScreen"
    property alias screenState: viewState
    property string companyGuid
    property string ledgerGuid
    property string fromDate
    property string toDate
    property string companyName
    property string ledgerName
    property string parentFingerprint
    property string side
    property string month
    property var ledgerApi
    readonly property real s: AppTypography.scale
    readonly property real bodyWidth: Math.min(width, 640) - 32
    color: AppColors.background

    ExpenseLedgerEntriesScreenState { id: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, ledgerGuid: ledgerGuid, fromDate: fromDate,
                                            toDate: toDate, companyName: companyName, ledgerName: ledgerName,
                                            parentFingerprint: parentFingerprint, side: side, month: month,
                                            ledgerApi: ledgerApi })
    Component.onDestruction: viewState.cancel()

    // The entries are the list's rows, made only while in sight; a further page adds its rows at the end.
    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar { title: "Expense entries" }
        reportState: viewState
        inlineStates: true

        ListView {
            id: list
            objectName: "expenseEntryList"
            anchors.fill: parent
            clip: true
            reuseItems: true
            model: viewState.rows
            readonly property real bodyX: (screen.width - screen.bodyWidth) / 2
            // The head grows when the first reply lands: until the user scrolls, the page stays at its top.
            property bool userScrolled: false
            onMovementStarted: userScrolled = true
            onOriginYChanged: if (!userScrolled) positionViewAtBeginning()
            ViewPart {
                id: listHead
                sourceComponent: Component {
                    Item {
                        width: list.width
                        height: listHeadRoot.height
                        Column {
                            id: listHeadRoot
                            x: list.bodyX
                            width: screen.bodyWidth
                            spacing: 10
                            topPadding: 16
                            bottomPadding: 10
                            VText { font.pixelSize: 14 * AppTypography.scale; width: parent.width; text: viewState.companyName; color: AppColors.textSecondary }
                            VText { width: parent.width; wrapMode: Text.WordWrap; text: viewState.ledgerName; font.pixelSize: 20 * AppTypography.scale
                                    font.bold: true }
                            VText { font.pixelSize: 14 * AppTypography.scale; text: viewState.periodText; color: AppColors.textSecondary }
                            VText { font.pixelSize: 14 * AppTypography.scale; objectName: "expenseEntriesMonth"; visible: text !== ""; text: viewState.monthText }
                            BusyIndicator { visible: viewState.loading; running: visible; anchors.horizontalCenter: parent.horizontalCenter }
                            Column {
                                width: parent.width
                                spacing: 8
                                visible: viewState.changedBooks
                                VText { font.pixelSize: 14 * AppTypography.scale; width: parent.width; wrapMode: Text.WordWrap
                                        text: "The book has changed. Reload the snapshot to see current entries." }
                                VButton { objectName: "expenseReloadSnapshot"; text: "Reload snapshot"; onTapped: viewState.reloadSnapshot()
                                          role: VButton.Secondary; look: FinalLooks.boxAction }
                            }
                            Column {
                                width: parent.width
                                spacing: 8
                                visible: viewState.showsFailure
                                VText { font.pixelSize: 14 * AppTypography.scale; objectName: "expenseEntriesFailure"; width: parent.width; wrapMode: Text.WordWrap; text: viewState.failureText }
                                VButton { objectName: "expenseEntriesRetry"; text: "Retry"; onTapped: viewState.retry()
                                          role: VButton.Secondary; look: FinalLooks.boxAction }
                            }
                            VText { font.pixelSize: 14 * AppTypography.scale; objectName: "expenseNoEntries"; visible: viewState.showsNoEntries; text: "No entries in this period." }
                            VText { font.pixelSize: 14 * AppTypography.scale; visible: viewState.rows.count > 0; text: viewState.heading; font.bold: true }
                        }
                    }
                }
            }
            header: listHead.component
            delegate: Rectangle {
                id: entry
                required property int index
                required property string entryKey
                required property string voucherGuid
                required property string dateText
                required property string voucherLine
                required property string amountText
                required property var counterLedgerNames
                required property bool multiple
                objectName: "expenseEntry-" + entryKey
                x: list.bodyX
                width: screen.bodyWidth
                height: entryCol.implicitHeight + 20
                color: AppColors.surface
                ListView.onPooled: entry.visible = false
                ListView.onReused: entry.visible = true
                Rectangle { anchors.left: parent.left; width: 1; height: parent.height; color: AppColors.divider }
                Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: AppColors.divider }
                Rectangle { visible: entry.index > 0; x: 16; width: parent.width - 32; height: 1; color: AppColors.divider }
                Rectangle { visible: entry.index === 0; width: parent.width; height: 1; color: AppColors.divider }
                Column {
                    id: entryCol
                    x: 16
                    y: 10
                    width: parent.width - 32
                    spacing: 2
                    VText { visible: entry.multiple; text: "Multiple ledgers in this voucher"; color: AppColors.textSecondary
                            font.pixelSize: 12 * AppTypography.scale }
                    Repeater {
                        model: entry.counterLedgerNames
                        VText { font.pixelSize: 14 * AppTypography.scale; required property string modelData; width: entryCol.width; wrapMode: Text.WordWrap
                                text: modelData; font.bold: true }
                    }
                    Item {
                        width: parent.width
                        height: Math.max(dateLine.implicitHeight, amountLine.implicitHeight)
                        VText { id: dateLine; text: entry.dateText; color: AppColors.textSecondary; font.pixelSize: 12 * AppTypography.scale }
                        VText { font.pixelSize: 14 * AppTypography.scale; id: amountLine; anchors.right: parent.right; text: entry.amountText + "  ›"; font.bold: true }
                    }
                    VText { width: parent.width; wrapMode: Text.WordWrap; text: entry.voucherLine; color: AppColors.textSecondary
                            font.pixelSize: 12 * AppTypography.scale }
                }
                VTapArea { anchors.fill: parent; onTapped: viewState.openVoucherTapped(entry.voucherGuid) }
            }
            ViewPart {
                id: listFoot
                sourceComponent: Component {
                    Item {
                        width: list.width
                        height: listFootRoot.height
                        Column {
                            id: listFootRoot
                            x: list.bodyX
                            width: screen.bodyWidth
                            spacing: 10
                            bottomPadding: 16
                            Rectangle { visible: viewState.rows.count > 0; width: parent.width; height: 1; color: AppColors.divider }
                            VText { font.pixelSize: 14 * AppTypography.scale; objectName: "expenseMoreFailed"; visible: viewState.showsMore && text !== ""; width: parent.width
                                    wrapMode: Text.WordWrap; text: viewState.moreFailedText }
                            VButton { objectName: "expenseLoadMore"; visible: viewState.showsMore; width: parent.width
                                      role: VButton.Secondary; look: FinalLooks.pageAction
                                      text: viewState.moreText; active: viewState.moreEnabled; onTapped: viewState.loadMoreTapped() }
                        }
                    }
                }
            }
            footer: listFoot.component
        }
    }
}
