import QtQuick
import Velmora

// The page bar in its own look with an area's glyphs in place of its labelled back and information controls;
// below it one whose title is centred.
Item {
    id: host
    width: 400
    height: 200
    property int backs: 0
    property int infos: 0
    property bool infoActive: true
    property string centredTitle: "Item snapshot"
    PageBar {
        width: host.width
        ownLook: true
        title: "Stock movement"
        titleName: "glyphBarTitle"
        minHeight: 64
        backGlyph: Rectangle { objectName: "backMark"; width: 20; height: 20; color: "black" }
        backName: "glyphBack"
        backWidth: 56
        backInset: 4
        backAction: function() { host.backs += 1 }
        titleGap: 16
        titleEnd: 48
        infoGlyph: Rectangle { objectName: "infoMark"; width: 10; height: 10; color: "blue" }
        infoTip: "About this answer"
        infoName: "glyphInfo"
        infoInset: 6
        infoActive: host.infoActive
        onInfo: host.infos += 1
    }
    PageBar {
        y: 100
        width: host.width
        ownLook: true
        title: host.centredTitle
        titleName: "centredTitle"
        backName: "centredBack"
        titleCentred: true
        titleEnd: 56
        backGlyph: Rectangle { width: 20; height: 20 }
        backShown: false
    }
}
