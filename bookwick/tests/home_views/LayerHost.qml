import QtQuick
import Velmora

// The app's navigator alone, for pages pushed over one another.
Rectangle {
    color: AppColors.background
    NavigatorHost { anchors.fill: parent }
}
