import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.OnboardingKit
import Velmora.GstPhone

// A year whose portal returns are not downloaded: its year chip, the sentence and the button that downloads it.
//   fy; range; openable; yearTapped(); downloadActive (false: the button shows disabled), downloadTapped().
Item {
    id: panel
    objectName: "bvp-phone-not-downloaded-panel"
    property string fy
    property string range
    property bool openable: false
    signal yearTapped()
    property bool downloadActive: false
    signal downloadTapped()
    readonly property real s: AppTypography.scale
    BvpPhoneYearChip {
        x: 16
        y: 12
        fy: panel.fy
        range: panel.range
        openable: panel.openable
        onTapped: panel.yearTapped()
    }
    Column {
        anchors.centerIn: parent
        width: parent.width - 64
        spacing: 16
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56; height: 56; radius: 16
            color: AppColors.infoBg
            WsIcon { anchors.centerIn: parent; name: "download"; size: 28; color: AppColors.infoFg }
        }
        VText {
            objectName: "bvp-phone-not-downloaded"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "FY " + panel.fy + " is not downloaded"
            font.pixelSize: 16 * panel.s
            font.weight: Font.DemiBold
            color: AppColors.textPrimary
        }
    }
    VButton {
        role: VButton.Primary
        look: OnbLooks.phone
        objectName: "bvp-phone-download-year"
        x: 16
        width: panel.width - 32
        y: panel.height - height - 16
        text: "Download FY " + panel.fy
        iconName: "download"
        active: panel.downloadActive
        onTapped: panel.downloadTapped()
    }
}
