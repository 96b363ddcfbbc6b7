import QtQuick
import Velmora.OnboardingKit
import Velmora.WorkspaceKit

// A box drawn with a decoration of the kit (`Onb.card(...)`, `MobUi.mobCard(...)`): fill, border, corners
// and, when the decoration has one, its soft shadow. Children go inside the face.
Item {
    id: box
    property var decoration: Onb.card()
    default property alias content: face.data
    readonly property alias face: face

    WsGlow {
        objectName: "onbBoxShadow"
        target: face
        radius: face.radius
        shadow: box.decoration.hasShadow ? box.decoration.shadow : null
    }
    Rectangle {
        id: face
        objectName: "onbBoxFace"
        anchors.fill: parent
        color: box.decoration.fill
        radius: box.decoration.radius
        border.width: box.decoration.strokeWidth
        border.color: box.decoration.stroke
    }
}
