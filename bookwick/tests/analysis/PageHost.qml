import QtQuick
import Velmora

// The navigator's stack as the program's main window holds it.
Rectangle {
    color: AppColors.background
    NavigatorHost { anchors.fill: parent }
}
