import QtQuick
import Velmora

// The kit button in three roles: a text link, a filled button narrower than its label, an inactive outline;
// and a back button with a tooltip at the window's top, where its tooltip falls over it. Below them, buttons
// in one look: as the look says, with a value of their own, an icon before or after the label, busy.
Item {
    id: host
    width: 400
    height: 300
    property int taps: 0
    property bool busy: true
    VButtonLook {
        id: boxLook
        fill: "#123456"; inactiveFill: "#654321"; color: "#fefefe"; inactiveColor: "#777777"
        radius: 5; padding: 20; minHeight: 50; verticalPadding: 4
        iconSize: 16; iconGap: 9; spinnerGap: 10
        faceName: "lookFace"
        icon: Component { Rectangle { objectName: "lookIcon"; property string name; property real size; color: "black" } }
        spinner: Component { Rectangle { objectName: "lookSpinner"; color: "red" } }
    }
    VButton { objectName: "link"; labelName: "linkLabel"; text: "See all"; onTapped: host.taps += 1 }
    VButton {
        objectName: "narrow"; labelName: "narrowLabel"
        y: 60; width: 60
        role: VButton.Primary; labelInset: 8; elide: Text.ElideRight
        text: "A long label for a narrow button"
    }
    VButton {
        objectName: "off"
        y: 120
        role: VButton.Secondary; active: false; inactiveOpacity: 0.4
        text: "Off"
        onTapped: host.taps += 100
    }
    VButton {
        objectName: "tipped"
        x: 200; y: 4
        role: VButton.Secondary
        text: "‹ Back"; tip: "Back"
        onTapped: host.taps += 10
    }
    VButton { objectName: "looked"; labelName: "lookedLabel"; y: 170; role: VButton.Primary; look: boxLook; text: "Go" }
    VButton { objectName: "own"; x: 100; y: 170; role: VButton.Primary; look: boxLook; fill: "#00ff00"; radius: 2; text: "Go" }
    VButton {
        objectName: "before"; labelName: "beforeLabel"
        x: 200; y: 170; role: VButton.Secondary; look: boxLook; iconPlacement: Qt.AlignLeft; iconName: "back"; text: "Back"
        onTapped: host.taps += 1000
    }
    VButton {
        objectName: "plain"; labelName: "plainLabel"
        x: 300; y: 170; role: VButton.Secondary; look: boxLook; iconPlacement: Qt.AlignLeft; keepIconGap: true; text: "Skip"
    }
    VButton {
        objectName: "after"; labelName: "afterLabel"
        y: 230; role: VButton.Primary; look: boxLook; iconPlacement: Qt.AlignRight; iconName: "next"; text: "Continue"
        busy: host.busy
        onTapped: host.taps += 10000
    }
    VButtonLook { id: pillLook; pill: true; fillsWidth: true; minHeight: 60; faceName: "pillFace" }
    Item {
        y: 300; width: 320; height: 100
        VButton { objectName: "roundPill"; look: pillLook; role: VButton.Primary; text: "Wide" }
        VButton { objectName: "cappedPill"; look: pillLook; role: VButton.Primary; radius: 20; width: 150; text: "Narrow" }
    }
}
