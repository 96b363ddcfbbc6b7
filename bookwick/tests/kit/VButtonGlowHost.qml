import QtQuick
import Velmora

// Buttons in a look with a glow and a label worked out from the fill: one on the look's dark fill, one
// given a light fill at its call site, one taking no taps.
Item {
    width: 400
    height: 300
    VButtonGlowLook { id: glowLook }
    VButton { objectName: "darkFill"; role: VButton.Primary; look: glowLook; text: "Save" }
    VButton { objectName: "lightFill"; y: 60; role: VButton.Primary; look: glowLook; fill: "#f0f0a0"; text: "Keep" }
    VButton { objectName: "offFill"; y: 120; role: VButton.Primary; look: glowLook; active: false; text: "Later" }
}
