import QtQuick
import Velmora

// Buttons whose line starts at the left with the spinner after the label, the arrow mark after it while idle;
// an outlined one whose border changes while it takes no taps; and a centred one with the kit's defaults.
Item {
    id: host
    width: 400
    height: 300
    property bool busy: true
    property bool on: false
    VButtonLook {
        id: trailLook
        labelName: "trailLabel"; faceName: "trailFace"
        padding: 14; labelLeft: 20; snugLabel: true
        lineAtStart: true; iconPlacement: Qt.AlignRight; iconSize: 20; iconGap: 8
        spinnerPlacement: Qt.AlignRight; spinnerSize: 18; spinnerGap: 6
        borderColor: "#0000ff"; inactiveBorderColor: "#ff0000"; borderWidth: 1
        icon: Component { Rectangle { objectName: "trailIcon"; property string name; property real size } }
        spinner: Component { Rectangle { objectName: "trailSpinner" } }
    }
    VButton { objectName: "trail"; width: 300; look: trailLook; text: "Saving"; iconName: "arrow"; busy: host.busy }
    VButton { objectName: "outlined"; y: 60; width: 300; look: trailLook; text: "Off"; active: host.on }
    VButton {
        objectName: "centred"; y: 120; width: 300; iconPlacement: Qt.AlignRight; labelName: "centredLabel"
        spinner: Component { Rectangle { objectName: "centredSpinner" } }
        text: "Saving"; busy: true
    }
}
