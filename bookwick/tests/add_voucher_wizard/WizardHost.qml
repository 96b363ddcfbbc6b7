import QtQuick
import Velmora

// The navigator's stack as the program's main window holds it, so the wizard is pushed and its result awaited.
Rectangle {
    color: AppColors.background
    NavigatorHost { anchors.fill: parent }
}
