import QtQuick
import Velmora.Onboarding

// A square tile with an icon in its centre.
Rectangle {
    id: tile
    property string icon
    property color fillTone: MobTourTones.white
    property color iconTone: MobTourTones.brand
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
