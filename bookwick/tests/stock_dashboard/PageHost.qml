import QtQuick
import Velmora

// The navigator's stack with the program's back keys, for opening a page as the program does.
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
