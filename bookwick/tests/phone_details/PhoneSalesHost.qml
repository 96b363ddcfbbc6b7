import QtQuick
import Velmora

// The navigator's stack alone, for opening the phone sales pages as the program does.
Rectangle {
    color: AppColors.background
    NavigatorHost { anchors.fill: parent }
}
