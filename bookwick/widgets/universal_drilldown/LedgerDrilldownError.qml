import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Drilldown

// A load that failed: the reason, selectable, with Close and Retry.
Rectangle {
    id: root
    objectName: "ldg:error"
    property string message
    signal retry()
    signal closeRequested()
    color: AppColors.drilldownModal
    Flickable {
        anchors.fill: parent
        contentHeight: Math.max(height, body.implicitHeight + 48)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: body
            width: Math.min(520, root.width - 48)
            x: (root.width - width) / 2
            y: Math.max(24, (root.height - implicitHeight) / 2)
            spacing: 0
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 42; height: 42; radius: 21
                color: "transparent"
                border.color: AppColors.drilldownErrorIcon
                border.width: 3
                LedgerText { anchors.centerIn: parent; text: "!"; size: 22; weight: Font.ExtraBold; color: AppColors.drilldownErrorIcon }
            }
            Item { width: 1; height: 12 }
            LedgerText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Could not open drilldown"
                size: 20; weight: Font.ExtraBold
                wrapMode: Text.WordWrap; maximumLineCount: 3
            }
            Item { width: 1; height: 8 }
            TextEdit {
                objectName: "ldg:errorMessage"
                width: parent.width
                text: root.message
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.WordWrap
                horizontalAlignment: TextEdit.AlignHCenter
                font.family: "Inter"
                font.pixelSize: 13 * AppTypography.scale
                color: AppColors.drilldownTextTertiary
                selectionColor: AppColors.drilldownAccent
            }
            Item { width: 1; height: 18 }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8
                VButton { objectName: "ldg:errorClose"; role: VButton.Secondary; look: LedgerLooks.framed; text: "Close"; onTapped: root.closeRequested() }
                VButton { objectName: "ldg:retry"; role: VButton.Primary; look: LedgerLooks.primary; text: "Retry"; onTapped: root.retry() }
            }
        }
    }
}
