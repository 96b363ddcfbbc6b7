import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.AddVoucherWizard

// The desktop add-voucher wizard: loading, the load's failure with Retry, or the wizard's frame over its state.
Rectangle {
    id: screen
    objectName: "addVoucherWizardScreen"
    property alias screenState: viewState
    readonly property real s: AppTypography.scale
    color: AppColors.background

    AddVoucherWizardScreenState {
        id: viewState
        onCloseRequested: function(posted) { Navigator.pop(posted ? true : undefined) }
    }

    PageDialogHost { page: screen; screenState: viewState }

    ReportPage {
        id: reportFrame
        anchors.fill: parent
        reportState: viewState
        barShown: !viewState.ready
        statesOverBar: true
        defaultFailed: false
        loadingShown: viewState.loading
        failedShown: !viewState.loading && viewState.errorText !== ""
        emptyShown: false
        loadedShown: viewState.ready
        title: "New voucher"
        loadingContent: BusyIndicator {
            objectName: "wizardLoading"
            anchors.centerIn: parent
            running: viewState.loading
            visible: viewState.loading
        }
        failedContent: Column {
            objectName: "wizardError"
            visible: !viewState.loading && viewState.errorText !== ""
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 460)
            spacing: 12
            VText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "\u26A0"
                color: AppColors.dangerFg
                font.pixelSize: 40 * screen.s
            }
            VText {
                objectName: "wizardErrorText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: viewState.errorText
                font.pixelSize: 15 * screen.s
            }
            VButton {
                objectName: "wizardRetry"
                role: VButton.Text
                look: WizardLooks.link
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Retry"
                onTapped: viewState.retry()
            }
        }

        // Below 1100 wide the frame keeps 1100 and the page scrolls sideways.
        Flickable {
            id: scroller
            objectName: "wizardScroller"
            visible: viewState.ready
            anchors.fill: parent
            contentWidth: frame.width
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            // Shown only when there is something to scroll to.
            ScrollBar.horizontal: ScrollBar {
                visible: scroller.contentWidth > scroller.width
                policy: ScrollBar.AlwaysOn
            }

            WizardFrame {
                id: frame
                objectName: "wizardFrame"
                width: Math.max(1100, scroller.width)
                height: scroller.height
                wizard: viewState
            }
        }
    }

    Shortcut {
        enabled: viewState.ready
        sequences: ["Esc"]
        onActivated: viewState.goBack()
    }
    Shortcut {
        enabled: viewState.ready
        sequences: ["Return", "Enter"]
        onActivated: viewState.goNext()
    }
    Shortcut {
        enabled: viewState.ready
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        onActivated: viewState.post()
    }
    Shortcut {
        enabled: viewState.ready
        sequence: "Ctrl+S"
        onActivated: viewState.saveDraftNotice()
    }
    // While loading or on the error view Esc still leaves the page.
    Shortcut {
        enabled: !viewState.ready
        sequence: "Esc"
        onActivated: Navigator.back()
    }

    Component.onCompleted: viewState.start()
}
