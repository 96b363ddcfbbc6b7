import QtQuick
import Velmora
import Velmora.Onboarding

// A square tile with an icon in its centre.
Rectangle {
    id: tile
    property string icon
    property color fillTone: AppColors.tourWhite
    property color iconTone: AppColors.brand
    property real side: 34
    property real iconSize: 17
    width: side
    height: side
    color: fillTone
    MobGlyph {
        anchors.centerIn: parent
        name: tile.icon
        size: tile.iconSize
        color: tile.iconTone
    }
}
