import QtQuick
import Velmora

// The navigator's stack alone, as the program lays it out.
Rectangle {
    color: AppColors.background
    NavigatorHost { anchors.fill: parent }
}
