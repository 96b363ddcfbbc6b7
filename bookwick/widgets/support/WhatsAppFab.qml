import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Support

// The round WhatsApp button: a tap opens the support sheet, then the chat with the message chosen there.
// Nothing shows without a support number.
Rectangle {
    id: fab
    objectName: "wa-support-fab"
    property alias screenState: viewState
    readonly property bool shown: viewState.shown

    WhatsAppFabState { id: viewState }
    PageDialogHost { page: fab; screenState: viewState }
    Component.onCompleted: viewState.start()

    visible: shown
    width: 56
    height: 56
    radius: 28
    color: AppColors.supportChatGreen
    // The shell's own floating button sits under it: a shadow of its own tells them apart.
    border.width: 1
    border.color: Qt.darker(AppColors.supportChatGreen, 1.15)

    SupportIcon {
        anchors.centerIn: parent
        name: "whatsapp"
        size: 30
        color: "white"
        lineWidth: 1.7
    }
    HoverHandler { id: hover }
    VToolTip { text: "Chat on WhatsApp"; visible: hover.hovered }
    VTapArea {
        objectName: "wa-support-fab-tap"
        radius: fab.radius
        Accessible.name: "Chat on WhatsApp"
        onTapped: viewState.tap()
    }
}
