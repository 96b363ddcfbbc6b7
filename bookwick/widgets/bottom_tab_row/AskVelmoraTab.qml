import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Velmora
import Velmora.BottomTabRow

// The tab row's raised Ask tab (its label sits in the row's middle slot): a disc of the accent with a white
// sparkle, in a 4-unit ring of the bar's colour.
// The whole circle, ring included, takes the tap; a long press shows its name.
//   accent, ringColor, diameter (52); tapped()
Item {
    id: button
    objectName: "askVelmoraTabButton"
    property color accent: AppColors.brand
    property color ringColor: "white"
    property real diameter: TabBarLook.discDiameter
    signal tapped()
    width: diameter
    height: diameter
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: TabBarLook.askLabel
    Accessible.onPressAction: button.tapped()
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            button.tapped()
        }
    }

    // The accent's soft shadow below the ring.
    Rectangle {
        x: 0; y: 3
        width: parent.width; height: parent.height
        radius: width / 2
        color: button.accent
        opacity: 0.28
        Accessible.ignored: true
    }
    Rectangle {
        id: ring
        anchors.fill: parent
        radius: width / 2
        color: button.ringColor
        Rectangle {
            id: disc
            objectName: "askVelmoraDisc"
            anchors.fill: parent
            anchors.margins: 4
            radius: width / 2
            color: tap.pressed ? Qt.darker(button.accent, 1.15) : button.accent
            Shape {
                anchors.centerIn: parent
                width: 24; height: 24
                ShapePath {
                    strokeColor: "white"
                    strokeWidth: 1.4
                    fillColor: "white"
                    joinStyle: ShapePath.RoundJoin
                    PathSvg { path: TabBarLook.sparkleIcon }
                }
            }
        }
    }
    MouseArea {
        id: tap
        objectName: "askVelmoraTap"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        // Only the circle takes the press: the corners of the square box are not the button.
        function inCircle(x, y) {
            const r = button.diameter / 2
            return (x - r) * (x - r) + (y - r) * (y - r) <= r * r
        }
        onPressed: (mouse) => mouse.accepted = inCircle(mouse.x, mouse.y)
        onClicked: button.tapped()
        onPressAndHold: tip.visible = true
        onReleased: tip.visible = false
    }
    VToolTip {
        id: tip
        objectName: "askVelmoraTip"
        text: TabBarLook.askLabel
        delay: 0
    }
    VFocusRing { radius: button.diameter / 2 }
}
