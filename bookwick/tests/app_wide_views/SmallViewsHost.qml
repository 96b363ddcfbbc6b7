import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.AppWide

// The update strip and keyboard dismissal around a page with a text field and a button.
DismissKeyboardOnTapOutside {
    id: host
    property alias banner: bannerItem
    property int pressed: 0
    AppUpdateBanner {
        id: bannerItem
        anchors.fill: parent
        Rectangle {
            anchors.fill: parent
            color: AppColors.background
            Column {
                x: 20; y: 20
                width: parent.width - 40
                spacing: 16
                VText { text: "Sync Process"; font.pixelSize: 18 * AppTypography.scale; font.bold: true }
                TextField { objectName: "probeField"; width: parent.width; placeholderText: "Type here" }
                VButton { objectName: "probeButton"; role: VButton.Secondary; text: "Press"; onTapped: host.pressed++ }
            }
        }
    }
}
