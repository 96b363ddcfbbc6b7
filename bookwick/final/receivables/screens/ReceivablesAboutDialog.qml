pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// A titled explanation with one "Close" button: the body scrolls when long.
//   title, body (plain texts); answered() when it closes.
Popup {
    id: dialog
    objectName: "receivablesAboutDialog"
    property string title
    property string body
    signal answered()
    modal: true
    focus: true
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 360, 520)
    height: Math.min(parent ? parent.height - 64 : 480, content.implicitHeight + 32)
    padding: 16
    background: Rectangle { radius: 16; color: AppColors.surface; border.color: AppColors.line }
    onClosed: answered()
    Column {
        id: content
        width: parent.width
        spacing: 12
        StyledText { objectName: "receivablesAboutTitle"; width: parent.width; role: "reportSection"; text: dialog.title; wrapMode: Text.Wrap }
        Flickable {
            width: parent.width
            height: Math.min(bodyText.implicitHeight, Math.max(80, dialog.height - 32 - 24 - close.height - 40))
            contentHeight: bodyText.implicitHeight
            clip: true
            StyledText { id: bodyText; objectName: "receivablesAboutBody"; width: parent.width; role: "reportBody"; text: dialog.body; wrapMode: Text.Wrap }
        }
        VButton {
            role: VButton.Secondary; look: FinalLooks.boxAction
            id: close
            objectName: "receivablesAboutClose"
            anchors.right: parent.right
            text: "Close"
            onTapped: dialog.close()
        }
    }
}
