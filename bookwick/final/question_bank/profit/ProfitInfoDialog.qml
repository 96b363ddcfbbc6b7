pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report

// The profit pages' explanation: a scrollable dialog with its title, its paragraphs and "Close".
//   title, text.
Popup {
    id: dialog
    objectName: "profitInfoDialog"
    property string title
    property string text
    parent: Overlay.overlay
    modal: true
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 360, 520)
    height: Math.min(parent ? parent.height - 64 : 480, content.implicitHeight + 32)
    padding: 16
    background: Rectangle { color: AppColors.card; radius: 12; border.color: AppColors.border }
    Flickable {
        anchors.fill: parent
        contentHeight: content.implicitHeight
        clip: true
        Column {
            id: content
            width: parent.width
            spacing: 12
            StyledText { role: "reportSection"; width: parent.width; text: dialog.title; wrapMode: Text.Wrap }
            StyledText { role: "reportBody"; width: parent.width; text: dialog.text; wrapMode: Text.Wrap }
            VButton { textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent); objectName: "profitInfoClose"; text: "Close"; onTapped: dialog.close() }
        }
    }
}
