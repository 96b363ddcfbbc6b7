pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.CustomerSnapshot

// The customer's ledger entries for the snapshot's period, 25 at a time.
//   companyGuid, ledgerGuid, fromDate, toDate, compareFromDate, compareToDate, companyName, customerName.
Rectangle {
    id: screen
    objectName: "customerSnapshotLedgerScreen"
    property alias screenState: viewState
    property string companyGuid
    property string ledgerGuid
    property string fromDate
    property string toDate
    property string compareFromDate
    property string compareToDate
    property string companyName
    property string customerName
    color: AppColors.page

    CustomerSnapshotLedgerScreenState { id: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, ledgerGuid: ledgerGuid, fromDate: fromDate, toDate: toDate,
                                            compareFromDate: compareFromDate, compareToDate: compareToDate,
                                            companyName: companyName, customerName: customerName })

    // The entries in the report frame: while the first read runs or fails its block centres on the whole page.
    ReportPage {
        id: frame
        anchors.fill: parent
        reportState: viewState
        barItem: PageBar { look: QbLooks.bar; title: "Customer ledger"; titleName: "customerLedgerTitle" }
        statesOverBar: true
        defaultFailed: false
        loadingShown: !viewState.hasReply && !viewState.failed
        failedShown: !viewState.hasReply && viewState.failed
        emptyShown: false
        loadedShown: viewState.hasReply
        loadingContent: BusyIndicator { anchors.centerIn: parent }
        failedContent: RetryPrompt {
            objectName: "customerLedgerRetry"
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 480)
            text: "Could not read the entries."
            textFont: AppTypography.reportBody(AppTypography.context).font
            textColor: AppColors.ink
            actionFont: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
            actionColor: AppColors.accent
            onRetried: viewState.retry()
        }

        Flickable {
            id: content
            objectName: "customerLedgerContent"
            anchors.fill: parent
            contentHeight: body.implicitHeight + 32
            clip: true
            ScrollBar.vertical: ScrollBar {}
            Column {
                id: body
                x: Math.max(16, (content.width - 760) / 2 + 16)
                y: 16
                width: Math.min(content.width, 760) - 32
                spacing: 10
                StyledText { objectName: "customerLedgerName"; width: parent.width; wrapMode: Text.Wrap; role: "title"; text: viewState.summary.customer || "" }
                StyledText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; role: "caption"; text: viewState.summary.company || "" }
                StyledText { objectName: "customerLedgerPeriod"; width: parent.width; role: "caption"; text: viewState.summary.period || "" }
                ProgressBar { visible: viewState.busy; indeterminate: true; width: parent.width }
                RetryPrompt {
                    objectName: "customerLedgerRefreshFailed"
                    visible: viewState.failed
                    width: parent.width
                    text: "Refresh failed."
                    textFont: AppTypography.reportBody(AppTypography.context).font
                    textColor: AppColors.ink
                    actionFont: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
                    actionColor: AppColors.accent
                    onRetried: viewState.retry()
                }
                OnbCard {
                    width: parent.width
                    Column {
                        width: parent.width
                        spacing: 4
                        Repeater {
                            model: [["Opening balance", "opening"], ["Total debits", "debits"], ["Total credits", "credits"], ["Closing balance", "closing"]]
                            delegate: Item {
                                id: cellDelegate
                                required property var modelData
                                width: parent.width
                                height: Math.max(l.implicitHeight, v.implicitHeight)
                                StyledText { id: l; role: "label"; text: cellDelegate.modelData[0] }
                                StyledText { id: v; objectName: "customerLedger-" + cellDelegate.modelData[1]; anchors.right: parent.right; role: "labelStrong"; text: viewState.summary[cellDelegate.modelData[1]] || "" }
                            }
                        }
                        StyledText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; role: "caption"; text: viewState.summary.movementReason || "" }
                    }
                }
                StyledText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; role: "caption"; text: viewState.summary.entriesNote || "" }
                Repeater {
                    model: viewState.entries
                    delegate: OnbCard {
                        id: entryCard
                        required property string rowKey
                        required property string title
                        required property string date
                        required property string debit
                        required property string credit
                        required property int index
                        objectName: rowKey
                        width: body.width
                        Column {
                            width: parent.width
                            spacing: 2
                            StyledText { width: parent.width - 100; elide: Text.ElideRight; role: "rowName"; text: entryCard.title }
                            StyledText { role: "caption"; text: entryCard.date }
                            StyledText { role: "detail"; text: "Debit " + entryCard.debit }
                            StyledText { role: "detail"; text: "Credit " + entryCard.credit }
                        }
                        StyledText { anchors.right: parent.right; anchors.top: parent.top; role: "label"; text: "Open voucher" }
                        MouseArea { anchors.fill: parent; onClicked: viewState.openEntry(entryCard.index) }
                    }
                }
                VButton {
                    role: VButton.Footer
                    width: parent ? parent.width : implicitWidth
                    font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
                    color: AppColors.accent
                    objectName: "customerLedgerMore"
                    visible: viewState.moreEntries
                    text: "Load more entries"
                    active: !(viewState.busy)
                    onTapped: viewState.loadMore()
                }
            }
        }
    }
}
