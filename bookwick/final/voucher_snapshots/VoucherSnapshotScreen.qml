import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.VoucherSnapshots

// One voucher of any of the seven types; the type comes with the screen id, the rest from the state.
//   companyGuid, voucherGuid, noteType (a note only), companyName; loader (optional, from C++).
Item {
    id: screen
    objectName: "voucherSnapshotScreen"
    property alias screenState: viewState
    property string companyGuid
    property string voucherGuid
    property string noteType
    property string companyName
    property var loader: undefined

    VoucherSnapshotScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }

    property bool completed: false
    function reopen() { viewState.open(companyGuid, voucherGuid, noteType, companyName, loader) }
    onCompanyGuidChanged: if (completed) reopen()
    onVoucherGuidChanged: if (completed) reopen()
    onNoteTypeChanged: if (completed) reopen()
    onCompanyNameChanged: if (completed) reopen()
    onLoaderChanged: if (completed) reopen()
    Component.onCompleted: { completed = true; reopen() }

    VoucherShell {
        anchors.fill: parent
        frame: viewState
        title: viewState.title
        showAbout: viewState.showAbout
        aboutTooltip: viewState.aboutTooltip

        BusyIndicator {
            objectName: "voucherLoading"
            anchors.centerIn: parent
            visible: viewState.content === VoucherSnapshotScreenState.Loading
            running: visible
        }
        Column {
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 480)
            spacing: 8
            visible: viewState.content === VoucherSnapshotScreenState.Failed
                     || viewState.content === VoucherSnapshotScreenState.Unavailable
            StyledText {
                objectName: "voucherMessage"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                role: "reportBody"
                context: AppTypography.lightContext
                text: viewState.messageText
            }
            // The kit's footer button follows the app's theme; this page stays light.
            Item {
                id: retry
                objectName: "voucherRetry"
                visible: viewState.content === VoucherSnapshotScreenState.Failed
                width: parent.width
                height: Math.max(44, retryLabel.implicitHeight + 16)
                activeFocusOnTab: visible
                Accessible.role: Accessible.Button
                Accessible.name: "Retry"
                Keys.onReturnPressed: viewState.retry()
                Keys.onSpacePressed: viewState.retry()
                StyledText {
                    id: retryLabel
                    anchors.centerIn: parent
                    role: "reportAction"
                    context: AppTypography.lightContext
                    tint: viewState.accentColor
                    text: "Retry"
                }
                TapHandler { onTapped: viewState.retry() }
                Rectangle {
                    anchors.fill: parent
                    visible: retry.activeFocus
                    color: "transparent"
                    border.color: viewState.accentColor
                    border.width: 2
                    radius: 6
                }
            }
        }
        VoucherBlockList {
            objectName: viewState.scrollKey || "voucherBody"
            anchors.fill: parent
            visible: viewState.content === VoucherSnapshotScreenState.Available
            frame: viewState
        }
    }
}
