import QtQuick
import Velmora

// Buttons in a look with a glow and a label worked out from the fill: one on the look's dark fill, one
// given a light fill at its call site, one taking no taps. Below them, a button with an icon before the
// label and a mark after it (one never wider than 150, one made wider whose label takes the room), and one
// whose ink is its own strength.
Item {
    width: 400
    height: 300
    VButtonGlowLook { id: glowLook }
    VButton { objectName: "darkFill"; role: VButton.Primary; look: glowLook; text: "Save" }
    VButton { objectName: "lightFill"; y: 60; role: VButton.Primary; look: glowLook; fill: "#f0f0a0"; text: "Keep" }
    VButton { objectName: "offFill"; y: 120; role: VButton.Primary; look: glowLook; active: false; text: "Later" }
    VButtonLook {
        id: markLook
        labelName: "markLabel"; color: "#224466"; snugLabel: true
        padding: 12; verticalPadding: 6; minHeight: 0
        iconPlacement: Qt.AlignLeft; iconSize: 16; iconGap: 8; endIconSize: 14; endIconGap: 6
        icon: Component { Rectangle { objectName: "markLead"; property string name } }
        endIcon: Component { Rectangle { objectName: "markEnd"; property real size } }
    }
    VButton { objectName: "marked"; y: 180; look: markLook; text: "Sharma Traders"; iconName: "building" }
    VButton {
        objectName: "capped"; y: 240; look: markLook; maxWidth: 150; elide: Text.ElideRight; iconName: "building"
        text: "Sahyadri Trading and Distribution Company of Western Maharashtra"
    }
    VButton {
        objectName: "stretched"; x: 200; y: 240; width: 190; look: markLook; lineFills: true; iconName: "building"
        text: "Konkan Mills"
    }
    VButton {
        objectName: "inked"; x: 200; y: 180; text: "Google"; ink: "#00ff00"; inkHoverOpacity: 0; inkPressOpacity: 0.06
        onTapped: {}
    }
}
