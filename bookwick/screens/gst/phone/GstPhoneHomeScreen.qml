pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.OnboardingKit
import Velmora.GstPhone

// The phone's GST entry for one company: its GST registrations on the server, each opening its own screen,
// with a menu to change or remove it, and the button that adds one. Without a company, only a grey note.
Item {
    id: screen
    objectName: "gstPhoneHomeScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string gstin
    readonly property real s: AppTypography.scale

    GstPhoneHomeScreenState {
        id: viewState
        companyGuid: screen.companyGuid
        companyName: screen.companyName
        companyGstin: screen.gstin
    }
    PageDialogHost { page: screen; screenState: viewState; questionView: "qrc:/Velmora/WorkspaceKit/WsConfirmDialog.qml" }
    Component.onCompleted: viewState.start()
    Component.onDestruction: viewState.setShown(false)

    GstPhonePage {
        anchors.fill: parent
        title: viewState.title

        GstPhoneBand {
            objectName: "gst-home-no-company"
            visible: !viewState.hasCompany
            text: "Select a company first. GST registrations belong to a Tally company."
            fill: AppColors.pillBg
            ink: AppColors.textSecondary
        }
        VText {
            objectName: "gst-home-company"
            visible: viewState.hasCompany
            width: parent.width
            text: viewState.companyName
            color: AppColors.textPrimary
            font.pixelSize: 20 * screen.s
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
        Item { visible: viewState.hasCompany; width: 1; height: 12 }
        GstPhoneBand {
            objectName: "gst-home-band"
            visible: viewState.band !== ""
            text: viewState.band
        }
        Item { visible: viewState.band !== ""; width: 1; height: 12 }
        BusyIndicator {
            objectName: "gst-home-spinner"
            visible: viewState.spinner
            running: visible
            anchors.horizontalCenter: parent.horizontalCenter
        }
        Column {
            objectName: "gst-home-empty"
            visible: viewState.showEmpty
            width: parent.width
            spacing: 8
            topPadding: 24
            WsIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "building"; size: 40 * screen.s; color: AppColors.textSecondary }
            VText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "No GST registration yet"
                color: AppColors.textPrimary
                font.pixelSize: 17 * screen.s
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            VText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Add the company's GSTIN and its GST portal username to download its returns."
                color: AppColors.textSecondary
                font.pixelSize: 13.5 * screen.s
                wrapMode: Text.Wrap
            }
        }
        Repeater {
            model: viewState.registrations
            delegate: Column {
                id: item
                required property int index
                required property string gstin
                required property string name
                required property string subtitle
                width: parent ? parent.width : 0
                bottomPadding: 10
                GstMenuRow {
                    objectName: "gst-home-reg-" + item.gstin
                    icon: "building"
                    title: item.name
                    subtitle: item.subtitle
                    tappable: true
                    onTapped: viewState.openRow(item.index)
                    VButton {
                        objectName: "gst-home-menu-" + item.gstin
                        role: VButton.Icon
                        look: GstPhoneLooks.mark
                        anchors.verticalCenter: parent.verticalCenter
                        iconName: "more"
                        tip: "Change or remove"
                        onTapped: viewState.moreRow(item.index)
                    }
                    WsIcon { anchors.verticalCenter: parent.verticalCenter; name: "chevron-right"; size: 18 * screen.s; color: AppColors.textSecondary }
                }
            }
        }

        footer: [
            VButton {
                role: VButton.Primary
                look: OnbLooks.phone
                objectName: "gst-home-add"
                visible: viewState.hasCompany
                width: parent ? parent.width : 0
                text: "Add a GST registration"
                iconName: "add"
                onTapped: viewState.add()
            }
        ]
    }
}
