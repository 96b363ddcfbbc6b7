pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Final.Shared

// How one ledger figure is worked out: its label, the reply's explanation and "Close".
Popup {
    id: popup
    objectName: "figureInfoDialog"
    property string title
    property string explanation
    signal answered()

    modal: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 360, 480)
    padding: 20
    onClosed: answered()
    background: Rectangle { color: AppColors.surface; radius: 16; border.color: AppColors.divider }

    contentItem: Column {
        width: popup.availableWidth
        spacing: 12
        VText { objectName: "figureInfoTitle"; width: popup.availableWidth; wrapMode: Text.WordWrap; text: popup.title
                font.pixelSize: 18 * AppTypography.scale; font.bold: true }
        VText { objectName: "figureInfoText"; width: popup.availableWidth; wrapMode: Text.WordWrap; text: popup.explanation
                font.pixelSize: 14 * AppTypography.scale }
        VButton { objectName: "figureInfoClose"; x: popup.availableWidth - width; text: "Close"; onTapped: popup.close()
                  role: VButton.Secondary; look: FinalLooks.boxAction }
    }
}
