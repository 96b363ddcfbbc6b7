import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Onboarding
import Velmora.OnboardingKit

// The small back link above an account page's header: an arrow (15) and the label (13, semibold, faint).
//   label; tapActive (false: shown, does nothing; a tap sends tapped()).
Item {
    id: link
    property string label: ""
    property bool tapActive: false
    signal tapped()
    implicitWidth: row.implicitWidth + 12
    implicitHeight: Math.max(28, row.implicitHeight + 8)

    WsInkSurface {
        anchors.fill: parent
        radius: 6
        ink: AppColors.textPrimary
        enabled: link.tapActive
        onClicked: link.tapped()
    }
    Row {
        id: row
        x: 6
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        WsIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "arrow-back"
            size: 15
            color: AppColors.faint
        }
        OnbText {
            anchors.verticalCenter: parent.verticalCenter
            text: link.label
            textStyle: AppTypography.text(13, { color: AppColors.faint, weight: 600 })
        }
    }
}
