import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.OnboardingKit
import Velmora.Gst
import Velmora.GstPhone

// A company's GST ledger questions: a spinner while the set-up is read, the sentence on ledgers never read
// from Tally, else the ledger sheet, whose questions scroll under its head. Its "Close" leaves the page.
Rectangle {
    id: screen
    objectName: "gstPhoneLedgerQuestions"
    property alias screenState: viewState
    property string companyGuid
    property var deps
    readonly property real s: AppTypography.scale
    color: AppColors.background

    GstPhoneLedgerQuestionsState { id: viewState }
    Component.onCompleted: {
        viewState.open(screen.companyGuid, screen.deps)
        viewState.start()
    }
    Component.onDestruction: viewState.stop()

    function leave() { if (Navigator.depth > 1) Navigator.pop() }

    MobTopBar {
        id: bar
        objectName: "gstPhoneTopBar"
        y: 12
        title: "GST ledgers"
        backActive: true
        onBackTapped: screen.leave()
        ink: AppColors.textPrimary
        chipFill: AppColors.surface
        chipEdge: AppColors.divider
    }

    Item {
        id: area
        anchors.top: bar.bottom
        anchors.topMargin: 12
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        BusyIndicator {
            objectName: "gst-ledgers-loading"
            anchors.centerIn: parent
            visible: !viewState.loaded
            running: visible
        }
        VText {
            objectName: "gst-ledgers-not-read"
            visible: viewState.loaded && !viewState.hasSetup
            anchors.centerIn: parent
            width: parent.width - 48
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: viewState.notReadText
            color: AppColors.textSecondary
            font.pixelSize: 14 * screen.s
        }
        GstLedgerSetupSheet {
            anchors.fill: parent
            visible: viewState.hasSetup
            sheetState: viewState.sheet
            onCloseRequested: screen.leave()
        }
    }
}
