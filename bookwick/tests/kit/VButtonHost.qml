import QtQuick
import Velmora

// The kit button in three roles: a text link, a filled button narrower than its label, an inactive outline;
// and a back button with a tooltip at the window's top, where its tooltip falls over it.
Item {
    id: host
    width: 400
    height: 300
    property int taps: 0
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
}
