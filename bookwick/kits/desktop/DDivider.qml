import QtQuick
import Velmora.DesktopWidgets

// A horizontal line one unit high in the line tone, as wide as its card.
Rectangle {
    objectName: "dDivider"
    property bool fillWidth: true
    implicitHeight: 1
    height: 1
    color: DesktopUi.line
}
