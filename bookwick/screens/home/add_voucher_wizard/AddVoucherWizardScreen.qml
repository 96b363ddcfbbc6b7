import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.AddVoucherWizard

// The desktop add-voucher wizard: loading, the load's failure with Retry, or the wizard over its state.
Rectangle {
    id: screen
    objectName: "addVoucherWizardScreen"
    property alias screenState: viewState
    readonly property real s: AppTypography.scale
    color: AppColors.background

    AddVoucherWizardScreenState { id: viewState }

    PageBar {
        id: bar
        width: parent.width
        title: "Add Voucher"
    }

    BusyIndicator {
        objectName: "wizardLoading"
        anchors.centerIn: parent
        running: viewState.loading
        visible: viewState.loading
    }

    Column {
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
        Button {
            objectName: "wizardRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Retry"
            flat: true
            onClicked: viewState.retry()
        }
    }

    VText {
        objectName: "wizardCompany"
        visible: viewState.ready
        anchors.top: bar.bottom
        anchors.topMargin: 16
        x: 24
        text: viewState.companyName
        font.pixelSize: 16 * screen.s
        font.bold: true
    }

    Shortcut {
        sequence: "Esc"
        onActivated: Navigator.back()
    }

    Component.onCompleted: viewState.start()
}
