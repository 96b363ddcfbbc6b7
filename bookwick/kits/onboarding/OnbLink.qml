import QtQuick
import Velmora
import Velmora.OnboardingKit
import Velmora.WorkspaceKit

// A text link of the set-up kit: the label at `size`, weight 600, in `color`, with 6 of padding on every
// side and a tap highlight rounded 6.
//   label; tapActive (false: the link still shows and does nothing; a tap sends tapped()); color; size.
Item {
    id: link
    property string label: ""
    property bool tapActive: false
    signal tapped()
    property color color: AppColors.onboardingBrandInk
    property real size: 13
    readonly property bool active: tapActive
    implicitWidth: labelText.implicitWidth + 12
    implicitHeight: labelText.implicitHeight + 12

    WsInkSurface {
        objectName: "onbLinkTap"
        anchors.fill: parent
        radius: 6
        ink: link.color
        enabled: link.active
        onClicked: if (link.active) link.tapped()
    }
    OnbText {
        id: labelText
        objectName: "onbLinkLabel"
        x: 6
        y: 6
        width: Math.max(0, link.width - 12)
        text: link.label
        textStyle: AppTypography.text(link.size, { color: link.color, weight: 600 })
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
