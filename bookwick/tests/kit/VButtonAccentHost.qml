import QtQuick
import Velmora

// Buttons in a look that takes an accent scope's colours, its fill faint when it takes no taps, its ink and
// spinner in the label's colour, its line at least the icon's height and a label at its laid-out width;
// the same look without a scope; and buttons without a label.
Item {
    width: 600
    height: 400
    VButtonLook {
        id: fillLook
        buttonName: "lookButton"; faceName: "fillFace"; labelName: "fillLabel"
        accent: VButton.AccentFill; color: "white"; fill: "#1a6fd8"; inactiveFillOpacity: 0.5; inkFollowsColor: true
        iconPlacement: Qt.AlignLeft; iconSize: 30; iconGap: 8; keepIconHeight: true; snugLabel: true
        padding: 10; verticalPadding: 5; minHeight: 0
        icon: Component { Rectangle { objectName: "fillIcon"; property string name; property real size } }
        spinner: Component { Rectangle { objectName: "fillSpinner"; color: "red" } }
    }
    VButtonLook { id: inkLook; accent: VButton.AccentInk; color: "#333333"; labelName: "inkLabel" }
    Item {
        AccentScope.accent: "#aa0000"
        AccentScope.ink: "#00bb00"
        VButton { objectName: "fillScoped"; role: VButton.Primary; look: fillLook; text: "Invite member" }
        VButton { objectName: "inkScoped"; y: 50; role: VButton.Secondary; look: inkLook; text: "Back" }
    }
    VButton { objectName: "fillPlain"; y: 100; role: VButton.Primary; look: fillLook; text: "Invite member" }
    VButton { objectName: "inkPlain"; y: 150; role: VButton.Secondary; look: inkLook; text: "Back" }
    VButton { x: 300; role: VButton.Primary; look: fillLook; text: "Full sync"; active: false }
    VButton { objectName: "busyBare"; x: 300; y: 50; role: VButton.Primary; look: fillLook; busy: true; text: "" }
    VButton { objectName: "iconOnly"; x: 300; y: 100; role: VButton.Primary; look: fillLook; iconName: "more"; text: "" }
    VButton { objectName: "bare"; x: 300; y: 150; role: VButton.Primary; look: fillLook; text: "" }
    VButton { objectName: "inkOff"; x: 300; y: 200; role: VButton.Secondary; look: inkLook; text: "Off"; active: false }
}
