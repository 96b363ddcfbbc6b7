import QtQuick
import Velmora
import Velmora.Account
import Velmora.Mobile

// In place of the tabs for a member who may fetch and upload books but not read them.
Rectangle {
    id: screen
    objectName: "syncOnlyPhoneScreen"
    property alias screenState: viewState
    color: viewState.pageColor

    SyncOnlyPhoneScreenState { id: viewState }
    Component.onCompleted: viewState.start()
    Component.onDestruction: viewState.setShown(false)

    WsPage {
        id: page
        anchors.fill: parent
        barTitle: "Velmora"
        identity: viewState.email
        eyebrow: viewState.kicker
        title: "Your work is on the PC"
        subtitle: "You fetch the books from Tally and upload them. That happens in Velmora on the Windows PC where Tally runs. Reports are for the workspace owner, so this phone has none to show you."
        actionLabel: "Switch workspace"
        actionIcon: "swap"
        actionName: "switchWorkspaceButton"
        actionActive: true
        onActionTapped: viewState.switchWorkspace()

        Item {
            height: Math.max(44, signOutRow.implicitHeight + 16)
            Item {
                id: signOutButton
                objectName: "syncOnlySignOut"
                width: signOutRow.implicitWidth + 16
                height: parent.height
                property real radius: 8
                opacity: viewState.signingOut ? 0.6 : 1
                Row {
                    id: signOutRow
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    WsIcon { name: "logout"; size: 18; color: viewState.signOutColor; anchors.verticalCenter: parent.verticalCenter }
                    VText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Sign out"
                        color: viewState.signOutColor
                        font.pixelSize: 14 * AppTypography.scale
                        font.weight: Font.DemiBold
                    }
                }
                VTapArea {
                    enabled: !viewState.signingOut
                    Accessible.name: "Sign out"
                    onTapped: viewState.signOut()
                }
            }
        }
    }
}
