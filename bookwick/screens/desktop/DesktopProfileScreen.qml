import QtQuick
import Velmora
import Velmora.Account
import Velmora.Desktop

Item {
    id: screen
    objectName: "desktopProfileScreen"
    property alias screenState: viewState
    DesktopProfileScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState; questionView: "qrc:/Velmora/Account/WsConfirmDialog.qml" }
    Component.onCompleted: viewState.start()
}
