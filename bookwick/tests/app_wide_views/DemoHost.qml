import QtQuick
import Velmora
import Velmora.Demo

// A page inside the demo scope, with two hiders a test switches on and off and the picker's opener.
DemoModeScope {
    id: host
    property bool hideA: false
    property bool hideB: false
    property alias opener: openerItem
    property int picked: 0
    Rectangle {
        anchors.fill: parent
        color: AppColors.background
        VText { x: 20; y: 20; text: "Profile"; font.pixelSize: 18 * AppTypography.scale; font.bold: true }
        DemoPickerOpener { id: openerItem; anchors.fill: parent; onPicked: host.picked++ }
        Loader { active: host.hideA; sourceComponent: HideDemoStrip {} }
        Loader { active: host.hideB; sourceComponent: HideDemoStrip {} }
    }
}
