import QtQuick
import Velmora

// The navigator's stack alone, for opening the chat as the program does.
Rectangle {
    color: AppColors.background
    NavigatorHost { anchors.fill: parent }
}
