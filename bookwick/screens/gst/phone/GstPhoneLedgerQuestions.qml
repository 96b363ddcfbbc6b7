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

    // The page shows its reading block among its own lines: the frame holds the bar and the body.
    ReportPage {
        id: frame
        anchors.fill: parent
        reportState: viewState
        inlineStates: true
        barItem: PageBar {
            id: bar
            look: OnbLooks.themedPhoneBar
            objectName: "gstPhoneTopBar"
            y: 12
            title: "GST ledgers"
            backShown: true
            onBackTapped: screen.leave()
        }

        Item {
            id: area
            // Under the bar, which stands 12 from the top, by 12 more.
            anchors.top: parent.top
            anchors.topMargin: bar.y + 12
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
}
