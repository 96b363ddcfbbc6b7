import QtQuick
import Velmora

// Buttons whose look fades only their content when they take no taps, shows its own mark without an icon
// name and colours its spinner apart from the label; the same buttons in a look without those.
Item {
    width: 600
    height: 400
    VButtonLook {
        id: markLook
        faceName: "fadeFace"; labelName: "fadeLabel"
        color: "#111111"; fill: "white"; borderColor: "#cccccc"; borderWidth: 1.5; inactiveOpacity: 0.4
        iconPlacement: Qt.AlignLeft; iconSize: 18; iconGap: 11
        icon: Component { Item { objectName: "fadeMark" } }
        spinner: Component { Rectangle { objectName: "fadeSpinner" } }
    }
    VButtonLook {
        id: fadeLook
        faceName: "fadeFace"; labelName: "fadeLabel"
        color: "#111111"; fill: "white"; borderColor: "#cccccc"; borderWidth: 1.5; inactiveOpacity: 0.4
        iconPlacement: Qt.AlignLeft; iconSize: 18; iconGap: 11
        icon: Component { Item { objectName: "fadeMark" } }
        spinner: Component { Rectangle { objectName: "fadeSpinner" } }
        fadesContent: true; namelessIcon: true; spinnerColor: "#00aa00"
    }
    VButton { objectName: "fadedOff"; look: fadeLook; text: "Continue"; active: false }
    VButton { objectName: "fadedBusy"; y: 60; look: fadeLook; text: "Continue"; busy: true }
    VButton { objectName: "plainOff"; x: 300; look: markLook; text: "Continue"; active: false }
    VButton { objectName: "plainBusy"; x: 300; y: 60; look: markLook; text: "Continue"; busy: true }
}
