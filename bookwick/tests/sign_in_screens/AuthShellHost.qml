import QtQuick
import Velmora.SignIn

// A page frame alone, with a body taller or shorter than the box.
AuthShell {
    property real bodyHeight: 300
    contentWidth: 440
    title: "Sign in"
    Rectangle { objectName: "body"; height: parent ? bodyHeight : 0; color: "#DDE7F5" }
}
