pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.OnboardingKit
import Velmora.GstPhone

// One GST registration: where the server's downloads stand (a row kept current while a job runs, which
// opens the download), then its reports.
Item {
    id: screen
    objectName: "gstPhoneRegistrationScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string companyGstin
    property var registration: ({})
    property var deps
    readonly property real s: AppTypography.scale

    GstPhoneRegistrationScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState; questionView: "qrc:/Velmora/WorkspaceKit/WsConfirmDialog.qml" }
    Component.onCompleted: {
        viewState.open(screen.companyGuid, screen.companyName, screen.companyGstin, screen.registration, screen.deps)
        viewState.start()
    }
    Component.onDestruction: viewState.stop()

    GstPhonePage {
        anchors.fill: parent
        title: viewState.title

        VText {
            objectName: "gst-reg-subtitle"
            width: parent.width
            text: viewState.subtitle
            color: AppColors.textSecondary
            font.pixelSize: 13.5 * screen.s
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 16 }
        GstMenuRow {
            objectName: "gst-reg-download"
            icon: viewState.rowIcon
            title: "Download returns"
            subtitle: viewState.rowSubtitle
            subtitleColor: viewState.rowTone === GstPhoneRegistrationScreenState.Danger ? AppColors.dangerFg
                           : viewState.rowTone === GstPhoneRegistrationScreenState.Accent ? AppColors.infoFg
                           : viewState.rowTone === GstPhoneRegistrationScreenState.Warning ? AppColors.warningFg
                           : AppColors.textSecondary
            primary: viewState.rowPrimary
            warning: viewState.rowWarning
            muted: viewState.rowMuted
            busy: viewState.rowBusy
            tappable: viewState.rowTappable
            onTapped: viewState.tapDownload()
            Item {
                visible: viewState.rowRetry
                objectName: "gst-reg-retry"
                width: visible ? retryText.implicitWidth + 20 : 0
                height: 40
                VText {
                    id: retryText
                    anchors.centerIn: parent
                    text: "Retry"
                    color: AppColors.warningFg
                    font.pixelSize: 14 * screen.s
                    font.weight: Font.Bold
                }
                VTapArea { radius: 8; onTapped: viewState.tapDownload() }
            }
        }
        Item { width: 1; height: 22 }
        VText {
            text: "REPORTS"
            color: AppColors.textSecondary
            font.pixelSize: 12 * screen.s
            font.weight: Font.DemiBold
            font.letterSpacing: 0.6
        }
        Item { width: 1; height: 8 }
        Repeater {
            model: [
                { key: "books", title: "Books vs Portal", subtitle: "Your bills vs what suppliers filed", icon: "fact-check" },
                { key: "register", title: "Purchase register", subtitle: "Every bill your suppliers filed", icon: "book" },
                { key: "crosscheck", title: "Portal cross-check", subtitle: "2A vs 2B: credit you can't claim yet", icon: "swap" }
            ]
            delegate: Column {
                id: report
                required property var modelData
                width: parent ? parent.width : 0
                bottomPadding: 10
                GstMenuRow {
                    objectName: "gst-reg-" + report.modelData.key
                    icon: report.modelData.icon
                    title: report.modelData.title
                    subtitle: report.modelData.subtitle
                    tappable: true
                    onTapped: viewState.openReport(report.modelData.key)
                }
            }
        }
    }
}
