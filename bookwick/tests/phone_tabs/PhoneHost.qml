import QtQuick
import Velmora

// The navigator's stack alone, for walking from the profile tab as the program does.
Rectangle {
    color: AppColors.background
    NavigatorHost { anchors.fill: parent }
}
