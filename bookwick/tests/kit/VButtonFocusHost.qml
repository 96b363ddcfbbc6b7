import QtQuick
import Velmora

// A button showing keyboard focus as its own border, and one with the kit's ring; a label filling its box from
// a look; one from the top, wrapping; a left label at its own inset; a busy button keeping its live looks; an icon at its own size beside a taller line; an icon alone taking the button's name, size and colour for it.
Item {
    width: 300
    height: 200
    VButton {
        objectName: "bordered"; faceName: "borderedFace"
        x: 10; y: 10
        role: VButton.Secondary; text: "Bordered"
        borderColor: "#00ff00"; borderWidth: 1
        focusBorderColor: "#ff0000"; focusBorderWidth: 3
    }
    VButton { objectName: "ringed"; x: 10; y: 60; role: VButton.Secondary; text: "Ringed" }
    VButtonLook { id: fillLook; labelFills: true; labelInset: 4; horizontalAlignment: Text.AlignHCenter; labelName: "fillsLabel" }
    VButton { objectName: "fills"; x: 10; y: 110; width: 200; height: 60; role: VButton.Secondary; look: fillLook; text: "Fills" }
    VButton {
        objectName: "iconOnly"; x: 220; y: 110; role: VButton.Icon; iconName: "star"; iconSize: 14; color: "#0000ff"
        icon: Component { Rectangle { objectName: "onlyIcon"; property string name; property real size } }
    }
    VButton { objectName: "flush"; labelName: "flushLabel"; x: 220; y: 10; role: VButton.Text; padding: 14; labelLeft: 0; text: "Back" }
    VButton {
        objectName: "busyLive"; faceName: "busyLiveFace"; x: 10; y: 170; role: VButton.Primary; text: "Send"; busy: true
        fill: "#112233"; inactiveFill: "#999999"; color: "#ffffff"; inactiveColor: "#555555"
        busyStaysLive: true; iconPlacement: Qt.AlignRight
        spinner: Component { Rectangle { objectName: "busyLiveSpinner"; property color color } }
    }
    VButtonLook { id: topLook; labelFills: true; labelVerticalAlignment: Text.AlignTop; verticalPadding: 8; labelInset: 12; wrap: true; labelName: "topLabel" }
    VButton { objectName: "fromTop"; x: 120; y: 170; width: 100; height: 80; role: VButton.Secondary; look: topLook; text: "Top" }
    VButton {
        objectName: "natural"; labelName: "naturalLabel"; x: 120; y: 60; role: VButton.Secondary; padding: 10
        iconPlacement: Qt.AlignLeft; iconName: "wide"; iconSize: 12; iconGap: 6; iconNaturalSize: true; lineHeight: 1.5
        text: "Go"
        icon: Component { Rectangle { objectName: "naturalIcon"; property string name; implicitWidth: 30; implicitHeight: 10 } }
    }
}
