pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared
import Velmora.QbKit
import Velmora.Final.GodownSnapshot

// One godown as on one day: the stock value, its items and its stock movement. Always light.
//   companyGuid, godownGuid, asOnYmd (or asOnDate; empty: the server's day), focusKey; api (optional, from C++).
Rectangle {
    id: screen
    objectName: "godownSnapshotScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string godownGuid
    property string asOnYmd
    property string asOnDate
    property string focusKey
    property var api: undefined
    readonly property var ctx: AppTypography.lightContext
    color: AppColors.lightDashPage

    GodownSnapshotScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    property bool completed: false
    function reopen() {
        viewState.open({ companyGuid: companyGuid, godownGuid: godownGuid, asOnDate: asOnDate || asOnYmd,
                         focus: focusKey, api: api })
    }
    Component.onCompleted: { completed = true; reopen() }
    Component.onDestruction: viewState.close()
    onGodownGuidChanged: if (completed) reopen()
    onAsOnYmdChanged: if (completed) reopen()
    onAsOnDateChanged: if (completed) reopen()

    readonly property int bodyKind: viewState.body

    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar {
            look: QbLooks.bar
            title: "Godown snapshot"
            titleName: "godownSnapshotTitle"
            titleStyle: AppTypography.reportTitle(screen.ctx)
            accent: viewState.accent
            color: screen.color
        }
        reportState: viewState
        statesOverBar: true
        defaultFailed: false
        loadingShown: screen.bodyKind === GodownSnapshotScreenState.Loading
        failedShown: screen.bodyKind === GodownSnapshotScreenState.FirstFailed
        emptyShown: false
        loadedShown: screen.bodyKind === GodownSnapshotScreenState.Snapshot
        loadingContent: BusyIndicator {
            objectName: "godownSnapshotLoading"
            running: visible
            anchors.centerIn: parent
        }
        failedContent: Column {
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 480)
            spacing: 8
            StyledText {
                objectName: "godownSnapshotMessage"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                role: "rowName"
                context: screen.ctx
                text: "The godown snapshot could not be loaded."
            }
            RetryAction {
                objectName: "godownSnapshotTryAgain"
                width: parent.width
                minHeight: 48
                font: AppTypography.reportAction(AppTypography.context, color).font
                color: viewState.accent
                onRetried: viewState.retry()
            }
        }

        Item {
            id: dateRow
            anchors.top: parent.top
            width: parent.width
            height: visible ? asOnButton.height + 8 : 0
            visible: screen.bodyKind === GodownSnapshotScreenState.Snapshot
            VButton {
                id: asOnButton
                objectName: "godown-snapshot-change-date"
                x: Math.max(8, (parent.width - 760) / 2 + 8)
                y: 4
                look: FinalLooks.asOn
                text: AuditDates.asOnLabel(viewState.asOnShown)
                iconName: "calendar"
                color: viewState.accent
                enabled: !viewState.busy
                opacity: enabled ? 1 : 0.5
                onTapped: viewState.chooseAsOn()
            }
        }

        Column {
            id: snapshotBody
            visible: screen.bodyKind === GodownSnapshotScreenState.Snapshot
            anchors.top: dateRow.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            ProgressBar {
                objectName: "godownSnapshotRefreshing"
                visible: viewState.busy
                indeterminate: true
                width: parent.width
                height: visible ? 4 : 0
            }
            Rectangle {
                objectName: "godownSnapshotFailedBanner"
                visible: viewState.failed
                width: parent.width
                height: visible ? bannerRow.implicitHeight + 16 : 0
                color: AppColors.lightNoticeBand
                Row {
                    id: bannerRow
                    x: 16
                    y: 8
                    width: parent.width - 32
                    spacing: 12
                    StyledText {
                        width: parent.width - retryButton.width - 12
                        anchors.verticalCenter: parent.verticalCenter
                        wrapMode: Text.Wrap
                        role: "rowName"
                        context: screen.ctx
                        text: "Could not read these dates. Your selections are kept."
                    }
                    VButton {
                        id: retryButton
                        role: VButton.Footer
                        font: AppTypography.reportAction(AppTypography.context, color).font
                        color: viewState.accent
                        objectName: "godownSnapshotRetry"
                        width: 96
                        text: "Retry"
                        onTapped: viewState.retry()
                    }
                }
            }
            GodownSnapshotView {
                objectName: "godownSnapshotView"
                width: parent.width
                height: parent.height - y
                // Hidden while reading or failed; kept alive so the search text and the scroll stay.
                visible: !viewState.busy && !viewState.failed
                viewState: viewState
                ctx: screen.ctx
            }
        }
    }
}
