import QtQuick
import Velmora

// A look whose label's colour is worked out from the fill and whose box has a glow under it.
VButtonLook {
    faceName: "glowFace"; labelName: "glowLabel"
    fill: "#102030"; inactiveFill: "#dddddd"; inactiveColor: "#777777"; radius: 7
    colorOnFill: fill => fill.hslLightness > 0.5 ? "#000000" : "#ffffff"
    glow: Component {
        Rectangle {
            objectName: "glowUnder"
            property Item target: null
            property VButton button: null
            visible: button !== null && button.live
            x: target ? target.x - 4 : 0
            y: target ? target.y - 4 : 0
            width: target ? target.width + 8 : 0
            height: target ? target.height + 8 : 0
            color: button ? button.fill : "transparent"
        }
    }
}
