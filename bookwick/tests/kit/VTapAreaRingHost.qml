import QtQuick
import Velmora

// Two hand-drawn controls of different corners, each pressable through the kit's tap area.
Item {
    width: 300
    height: 120
    Rectangle {
        x: 10; y: 10; width: 120; height: 40; radius: 10; color: "#eeeeee"
        VTapArea { objectName: "firstTap" }
    }
    Rectangle {
        x: 150; y: 10; width: 120; height: 40; radius: 6; color: "#eeeeee"
        VTapArea { objectName: "secondTap" }
    }
}
