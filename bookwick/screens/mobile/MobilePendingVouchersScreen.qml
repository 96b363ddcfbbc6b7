pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.Mobile

// The vouchers this user queued for Tally: the spinner, the error view with Retry, the empty view, or one
// card per voucher; a silent reload every five seconds, pull-down and the refresh action reload it.
Item {
    id: screen
    objectName: "mobilePendingVouchersScreen"
    property alias screenState: viewState
    readonly property real s: AppTypography.scale
    readonly property real bodyWidth: Math.min(width - 32, 640)

    MobilePendingVouchersScreenState { id: viewState }
    Component.onCompleted: viewState.start()
    Component.onDestruction: viewState.stop()

    Rectangle { anchors.fill: parent; color: AppColors.background }

    ViewPart {
        id: listFoot
        sourceComponent: Component { Item { width: 1; height: newButton.height + 32 } }
    }
    ReportPage {
        id: frame
        anchors.fill: parent
        reportState: viewState
        defaultFailed: false
        loadingShown: viewState.body === MobilePendingVouchersScreenState.Spinner
        failedShown: viewState.body === MobilePendingVouchersScreenState.Error
        emptyShown: viewState.body === MobilePendingVouchersScreenState.Empty
        loadedShown: viewState.body === MobilePendingVouchersScreenState.List
        barItem: PageBar {
            title: "Pending Vouchers"
            VButton {
                objectName: "pendingRefresh"
                role: VButton.Icon
                look: MobileLooks.iconMark
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                iconName: "refresh"
                tip: "Refresh"
                onTapped: viewState.reload()
            }
        }
        loadingContent: BusyIndicator {
            objectName: "pendingSpinner"
            anchors.centerIn: parent
            visible: viewState.body === MobilePendingVouchersScreenState.Spinner
            running: visible
        }
        failedContent: Column {
            objectName: "pendingErrorView"
            visible: viewState.body === MobilePendingVouchersScreenState.Error
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            spacing: 12
            WsIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "cloud"
                size: 44
                color: AppColors.warningFg
            }
            VText {
                objectName: "pendingErrorText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: viewState.errorText
                font.pixelSize: 15 * screen.s
                color: AppColors.textPrimary
            }
            VButton {
                objectName: "pendingRetry"
                role: VButton.Text
                look: MobileLooks.link
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Retry"
                onTapped: viewState.reload()
            }
        }
        emptyContent: Column {
            objectName: "pendingEmptyView"
            visible: viewState.body === MobilePendingVouchersScreenState.Empty
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            spacing: 8
            WsIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "inbox"
                size: 44
                color: AppColors.textSecondary
            }
            VText {
                objectName: "pendingEmptyTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "No vouchers yet"
                font.pixelSize: 17 * screen.s
                font.weight: Font.Bold
                color: AppColors.textPrimary
            }
            VText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "Tap \"New voucher\" to queue one for Tally."
                font.pixelSize: 14 * screen.s
                color: AppColors.textSecondary
            }
        }

        ListView {
            id: list
            objectName: "pendingList"
            visible: viewState.body === MobilePendingVouchersScreenState.List
            anchors.fill: parent
            anchors.topMargin: 12
            model: viewState.cards
            spacing: 10
            clip: true
            reuseItems: true
            footer: listFoot.component
            // Pulled down past the top and let go: a visible reload.
            onDragEnded: if (contentY < originY - 64) viewState.reload()
            delegate: PendingVoucherCard {
                x: Math.round((list.width - screen.bodyWidth) / 2)
                width: screen.bodyWidth
                textScale: screen.s
                owner: viewState
                onCancelTapped: remoteId => viewState.cancelVoucher(remoteId)
            }
        }
    }

    // "New voucher": the entry chooser in this screen's place.
    VButton {
        id: newButton
        objectName: "pendingNewVoucher"
        role: VButton.Primary
        look: MobileLooks.floating
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        text: "New voucher"
        iconName: "add"
        onTapped: Navigator.open(ScreenIds.mobileVoucherEntry, { replace: true })
    }
}
