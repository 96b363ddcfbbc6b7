import QtQuick
import Velmora

// The navigator's stack with the window's way back, as the program's main window has them.
Rectangle {
    color: AppColors.background
    NavigatorHost { anchors.fill: parent }
    Shortcut {
        sequences: ["Esc", "Alt+Left", "Back"]
        context: Qt.WindowShortcut
        enabled: Navigator.depth > 1
        onActivated: Navigator.back()
    }
}
