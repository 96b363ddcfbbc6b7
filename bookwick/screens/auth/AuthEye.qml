import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.SignIn

// Shows or hides a password: an open eye while the text is hidden, a struck-out eye while it shows.
//   hidden (the screen's flag); toggled() on a tap (the screen flips its flag).
Item {
    id: eye
    objectName: "authEye"
    property bool hidden: true
    signal toggled()
    implicitWidth: 42
    implicitHeight: 42
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: hidden ? "Show password" : "Hide password"

    WsIcon {
        anchors.centerIn: parent
        name: eye.hidden ? "eye" : "eye-off"
        size: 20
        color: AuthUi.muted
    }
    VFocusRing {}
    TapHandler { onTapped: eye.toggled() }
    Keys.onSpacePressed: eye.toggled()
}
